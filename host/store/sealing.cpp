/*
 * Turns a named value into a hex slot and a base64 blob, and back. One derived key hashes names
 * into slots, the other encrypts. sealInto() encrypts name and value together and authenticates
 * version, type and slot beside them; unseal() rebuilds that additional data from what it reads,
 * so a mismatch fails the tag. No state is kept between calls, but libsodium must be initialised
 * before the first one.
 */
#include "host/store/sealing.h"

#include "host/store/encoding.h"

#include <sodium.h>

#include <bit>
#include <cstring>

namespace lr::store {

namespace {

constexpr size_t kSlotBytes = 32;
constexpr unsigned char kSealVersion = 1;
// Sub-keys for sealing and for slot names are derived from the one secret key.
constexpr char kKdfContext[crypto_kdf_CONTEXTBYTES + 1] = "lrprefs1";
// The ids and the context feed the derivation: changing one yields other sub-keys, and entries
// already on disk would no longer open.
constexpr uint64_t kKdfSealId = 1;
constexpr uint64_t kKdfSlotId = 2;
constexpr std::string_view kAdContext = "lanerush.prefs";
constexpr size_t kHeader = 2 + crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;

static_assert(crypto_kdf_KEYBYTES == SecretKey::kBytes);
static_assert(crypto_aead_xchacha20poly1305_ietf_KEYBYTES == SecretKey::kBytes);

enum class SecureType : unsigned char { Int = 'i', Float = 'f', Text = 's' };

// Follows the order of the alternatives in SecureValue; reordering them there would label values
// with the wrong type.
SecureType typeOf(const SecureValue& v) {
    switch (v.index()) {
    case 0:
        return SecureType::Int;
    case 1:
        return SecureType::Float;
    default:
        return SecureType::Text;
    }
}

std::array<unsigned char, kSlotBytes> slotBytes(const SealKeys& keys, std::string_view name) {
    std::array<unsigned char, kSlotBytes> out{};
    // Keyed and without a nonce, so one name gives the same slot under one key, and a lookup can
    // work it out again.
    crypto_generichash(out.data(), out.size(), reinterpret_cast<const unsigned char*>(name.data()),
                       name.size(), keys.slot.data(), keys.slot.size());
    return out;
}

// The additional data binds the format version, the value type and the slot (so the name) of
// an entry: a sealed value moved to another slot or relabelled with another type fails.
using AdditionalData = std::array<unsigned char, kAdContext.size() + 2 + kSlotBytes>;

AdditionalData additionalData(unsigned char version, SecureType type, const unsigned char* slot) {
    AdditionalData ad{};
    // 48 bytes in all: the context at 0 to 13, the version at 14, the type at 15 and the slot from
    // 16.
    std::memcpy(ad.data(), kAdContext.data(), kAdContext.size());
    ad[kAdContext.size()] = version;
    ad[kAdContext.size() + 1] = static_cast<unsigned char>(type);
    std::memcpy(ad.data() + kAdContext.size() + 2, slot, kSlotBytes);
    return ad;
}

} // namespace

SealKeys SealKeys::derive(const SecretKey& master) {
    SealKeys keys;
    crypto_kdf_derive_from_key(keys.seal.data(), keys.seal.size(), kKdfSealId, kKdfContext,
                               master.data());
    crypto_kdf_derive_from_key(keys.slot.data(), keys.slot.size(), kKdfSlotId, kKdfContext,
                               master.data());
    return keys;
}

std::string slotOf(const SealKeys& keys, std::string_view name) {
    auto bytes = slotBytes(keys, name);
    return toHex(bytes.data(), bytes.size());
}

// Blob layout: version (1) | type (1) | nonce (24) | ciphertext of
// [name length (u32 LE) | name | value] followed by the 16-byte tag.
// Values: int32 and float as 4 bytes little-endian (a float by its bit pattern), text as is.
Sealed seal(const SealKeys& keys, std::string_view name, const SecureValue& value) {
    Sealed out;
    SealBuffers buffers;
    sealInto(keys, name, value, out, buffers);
    return out;
}

void sealInto(const SealKeys& keys, std::string_view name, const SecureValue& value, Sealed& out,
              SealBuffers& buffers) {
    Bytes& plain = buffers.plain;
    plain.clear();
    // The length prefix marks where the name ends and the value begins. For "level105" = "on" the
    // plaintext is 4 + 8 + 2 = 14 bytes, and the blob 26 + 14 + 16 = 56 bytes, or 76 base64
    // characters.
    putU32(plain, static_cast<uint32_t>(name.size()));
    plain.insert(plain.end(), name.begin(), name.end());
    if (auto* i = std::get_if<int32_t>(&value)) {
        putU32(plain, static_cast<uint32_t>(*i));
    } else if (auto* f = std::get_if<float>(&value)) {
        putU32(plain, std::bit_cast<uint32_t>(*f));
    } else {
        const auto& s = std::get<std::string>(value);
        plain.insert(plain.end(), s.begin(), s.end());
    }

    std::array<unsigned char, kSlotBytes> slot{};
    // A slot passed in is not compared with the name: a wrong one would be sealed without
    // complaint, then refused by the name check in unseal(). An empty or undecodable one is
    // replaced by a fresh hash.
    if (out.slot.empty() || !fromHex(out.slot, slot.data(), slot.size(), true)) {
        slot = slotBytes(keys, name);
        toHexInto(out.slot, slot.data(), slot.size());
    }
    SecureType type = typeOf(value);
    AdditionalData ad = additionalData(kSealVersion, type, slot.data());

    Bytes& blob = buffers.blob;
    blob.resize(kHeader + plain.size() + crypto_aead_xchacha20poly1305_ietf_ABYTES);
    blob[0] = kSealVersion;
    blob[1] = static_cast<unsigned char>(type);
    unsigned char* nonce = blob.data() + 2;
    // The seal key serves many entries, and the cipher must not see one nonce twice under one key.
    // Sealing an unchanged value again therefore gives a different blob.
    randombytes_buf(nonce, crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
    unsigned long long cipherSize = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(blob.data() + kHeader, &cipherSize, plain.data(),
                                               plain.size(), ad.data(), ad.size(), nullptr, nonce,
                                               keys.seal.data());
    // The buffer outlives this call, so the plaintext is zeroed in it rather than left until the
    // next seal.
    sodium_memzero(plain.data(), plain.size());
    toBase64Into(out.blob, blob.data(), blob.size());
}

std::optional<Opened> unseal(const SealKeys& keys, std::string_view slotHex,
                             std::string_view text) {
    std::array<unsigned char, kSlotBytes> slot{};
    if (!fromHex(slotHex, slot.data(), slot.size(), true)) return std::nullopt;
    auto blob = fromBase64(text);
    // The shortest valid blob is 26 + 4 + 16 = 46 bytes, an empty name with an empty text. This
    // keeps the size subtractions below from wrapping and guarantees the four length bytes.
    if (!blob || blob->size() < kHeader + 4 + crypto_aead_xchacha20poly1305_ietf_ABYTES)
        return std::nullopt;
    unsigned char version = (*blob)[0];
    auto type = static_cast<SecureType>((*blob)[1]);
    if (version != kSealVersion ||
        (type != SecureType::Int && type != SecureType::Float && type != SecureType::Text))
        return std::nullopt;

    AdditionalData ad = additionalData(version, type, slot.data());
    Bytes plain(blob->size() - kHeader - crypto_aead_xchacha20poly1305_ietf_ABYTES);
    unsigned long long plainSize = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            plain.data(), &plainSize, nullptr, blob->data() + kHeader, blob->size() - kHeader,
            ad.data(), ad.size(), blob->data() + 2, keys.seal.data()) != 0)
        return std::nullopt;

    uint32_t nameSize = getU32(plain.data());
    // Written as a subtraction because 4 + nameSize could wrap where size_t has 32 bits.
    if (nameSize > plain.size() - 4) return std::nullopt;
    Opened out;
    out.name.assign(reinterpret_cast<const char*>(plain.data()) + 4, nameSize);
    const unsigned char* value = plain.data() + 4 + nameSize;
    size_t valueSize = plain.size() - 4 - nameSize;
    // The name inside must be the one the slot was made from.
    auto expected = slotBytes(keys, out.name);
    if (sodium_memcmp(expected.data(), slot.data(), slot.size()) != 0) return std::nullopt;
    switch (type) {
    case SecureType::Int:
        // Numbers must fill exactly four bytes; a text takes whatever remains, even nothing.
        if (valueSize != 4) return std::nullopt;
        out.value = static_cast<int32_t>(getU32(value));
        break;
    case SecureType::Float:
        if (valueSize != 4) return std::nullopt;
        out.value = std::bit_cast<float>(getU32(value));
        break;
    case SecureType::Text:
        out.value = std::string(reinterpret_cast<const char*>(value), valueSize);
        break;
    }
    sodium_memzero(plain.data(), plain.size());
    return out;
}

} // namespace lr::store
