#pragma once
// Sealing of protected entries: XChaCha20-Poly1305 (libsodium's AEAD) with the entry's name and
// value type bound into the authenticated data, each entry filed under a keyed hash of its name
// (its slot), so the file shows neither the names nor the values of protected entries.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "host/store/encoding.h"
#include "host/store/secret_key.h"

namespace lr::store {

/// The value of a protected entry.
using SecureValue = std::variant<int32_t, float, std::string>;

/// The two sub-keys derived from the one secret key: one seals entries, one names their slots.
struct SealKeys {
    SecretKey seal;
    SecretKey slot;
    /// Derives both from `master` (libsodium's key derivation).
    static SealKeys derive(const SecretKey& master);
};

/// The at-rest form of one protected entry: its slot (the keyed hash of its name, in hex) and
/// its sealed value (base64).
struct Sealed {
    std::string slot;
    std::string blob;
};

/// A protected entry as it opened.
struct Opened {
    std::string name;
    SecureValue value;
};

/// The slot of the entry named `name`, in hex.
std::string slotOf(const SealKeys& keys, std::string_view name);

/// Seals `value` as the entry named `name`, with a fresh random nonce.
Sealed seal(const SealKeys& keys, std::string_view name, const SecureValue& value);

/// The working bytes of sealing, kept by a writer from seal to seal.
struct SealBuffers {
    Bytes plain;
    Bytes blob;
};

/// seal() into `out`, whose texts keep their buffers, working in `buffers`: once they have
/// grown, a seal makes no heap allocation. `out.slot`, when not empty, must be the slot of
/// `name` already (an entry keeps its slot while its value changes): it is not worked out again.
void sealInto(const SealKeys& keys, std::string_view name, const SecureValue& value, Sealed& out,
              SealBuffers& buffers);

/// Checks and opens one protected entry; nothing when any part of it fails its check (the slot
/// text, the encoding, the version, the type, the tag, or a name that is not the slot's).
std::optional<Opened> unseal(const SealKeys& keys, std::string_view slotHex, std::string_view text);

} // namespace lr::store
