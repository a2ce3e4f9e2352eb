// The preference stores: entries in memory, one JSON file on disk, written by a background
// writer thread or, in a pumped store, on the game thread when the frame loop pumps it. Plain
// entries are kept readable; protected entries are sealed with XChaCha20-Poly1305 and filed under a
// keyed hash of their name.
#include "host/prefs.h"

#include "host/data_lock.h"
#include "host/durable_file.h"
#include "host/json_text.h"

#include <fcntl.h>
#include <pwd.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

namespace lr {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Bytes = std::vector<unsigned char>;

constexpr const char* kStoreName = "prefs.json";
// Larger than any store the game writes by far, small enough to read at every start.
constexpr size_t kMaxStoreBytes = 1 << 20;
// A key file holds 65 bytes; anything much larger is not one.
constexpr size_t kMaxKeyFileBytes = 4096;
constexpr int kFormat = 1;
constexpr size_t kKeyBytes = 32;
constexpr size_t kSlotBytes = 32;
constexpr unsigned char kSealVersion = 1;
// Sub-keys for sealing and for slot names are derived from the one secret key.
constexpr char kKdfContext[crypto_kdf_CONTEXTBYTES + 1] = "lrprefs1";
constexpr uint64_t kKdfSealId = 1;
constexpr uint64_t kKdfSlotId = 2;
constexpr std::string_view kAdContext = "lanerush.prefs";
// After a failed write the writer waits at least this long before trying again.
constexpr auto kRetryDelay = std::chrono::seconds(1);

static_assert(crypto_kdf_KEYBYTES == kKeyBytes);
static_assert(crypto_aead_xchacha20poly1305_ietf_KEYBYTES == kKeyBytes);

enum class SecureType : unsigned char { Int = 'i', Float = 'f', Text = 's' };

using PlainValue = std::variant<int32_t, std::string>;
using SecureValue = std::variant<int32_t, float, std::string>;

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

std::string errnoText(int err) { return errorText(err); }

// ---------------------------------------------------------------------------------------------
// Text encodings. Decoders are strict: only the canonical form of a byte string is accepted, so
// that no change to the file's text can leave the decoded bytes as they were.

std::string toHex(const unsigned char* data, size_t size) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out(size * 2, '0');
    for (size_t i = 0; i < size; ++i) {
        out[2 * i] = digits[data[i] >> 4];
        out[2 * i + 1] = digits[data[i] & 0xf];
    }
    return out;
}

int hexDigit(char c, bool lowerOnly) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (!lowerOnly && c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool fromHex(std::string_view text, unsigned char* out, size_t size, bool lowerOnly) {
    if (text.size() != size * 2) return false;
    for (size_t i = 0; i < size; ++i) {
        int hi = hexDigit(text[2 * i], lowerOnly);
        int lo = hexDigit(text[2 * i + 1], lowerOnly);
        if (hi < 0 || lo < 0) return false;
        out[i] = static_cast<unsigned char>(hi << 4 | lo);
    }
    return true;
}

std::string toBase64(const Bytes& data) {
    std::string out(sodium_base64_encoded_len(data.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), data.data(), data.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    out.pop_back(); // the terminating NUL
    return out;
}

std::optional<Bytes> fromBase64(std::string_view text) {
    Bytes out(text.size() / 4 * 3 + 3);
    size_t size = 0;
    const char* end = nullptr;
    if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &size, &end,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size())
        return std::nullopt;
    out.resize(size);
    if (toBase64(out) != text) return std::nullopt;
    return out;
}

void putU32(Bytes& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

uint32_t getU32(const unsigned char* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// ---------------------------------------------------------------------------------------------
// Keys and sealing.

struct Keys {
    std::array<unsigned char, kKeyBytes> seal{};
    std::array<unsigned char, kKeyBytes> slot{};
    Keys() = default;
    Keys(const Keys&) = delete;
    Keys& operator=(const Keys&) = delete;
    ~Keys() {
        sodium_memzero(seal.data(), seal.size());
        sodium_memzero(slot.data(), slot.size());
    }
};

/// The at-rest form of one protected entry: its slot (the keyed hash of its name, in hex) and
/// its sealed value (base64).
struct Sealed {
    std::string slot;
    std::string blob;
};

std::array<unsigned char, kSlotBytes> slotBytes(const Keys& keys, std::string_view name) {
    std::array<unsigned char, kSlotBytes> out{};
    crypto_generichash(out.data(), out.size(), reinterpret_cast<const unsigned char*>(name.data()),
                       name.size(), keys.slot.data(), keys.slot.size());
    return out;
}

std::string slotOf(const Keys& keys, std::string_view name) {
    auto bytes = slotBytes(keys, name);
    return toHex(bytes.data(), bytes.size());
}

// The additional data binds the format version, the value type and the slot (so the name) of
// an entry: a sealed value moved to another slot or relabelled with another type fails.
using AdditionalData = std::array<unsigned char, kAdContext.size() + 2 + kSlotBytes>;

AdditionalData additionalData(unsigned char version, SecureType type, const unsigned char* slot) {
    AdditionalData ad{};
    std::memcpy(ad.data(), kAdContext.data(), kAdContext.size());
    ad[kAdContext.size()] = version;
    ad[kAdContext.size() + 1] = static_cast<unsigned char>(type);
    std::memcpy(ad.data() + kAdContext.size() + 2, slot, kSlotBytes);
    return ad;
}

// Blob layout: version (1) | type (1) | nonce (24) | ciphertext of
// [name length (u32 LE) | name | value] followed by the 16-byte tag.
// Values: int32 and float as 4 bytes little-endian (a float by its bit pattern), text as is.
Sealed seal(const Keys& keys, std::string_view name, const SecureValue& value) {
    Bytes plain;
    plain.reserve(4 + name.size() + 16);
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

    auto slot = slotBytes(keys, name);
    SecureType type = typeOf(value);
    AdditionalData ad = additionalData(kSealVersion, type, slot.data());

    constexpr size_t header = 2 + crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
    Bytes blob(header + plain.size() + crypto_aead_xchacha20poly1305_ietf_ABYTES);
    blob[0] = kSealVersion;
    blob[1] = static_cast<unsigned char>(type);
    unsigned char* nonce = blob.data() + 2;
    randombytes_buf(nonce, crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
    unsigned long long cipherSize = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(blob.data() + header, &cipherSize, plain.data(),
                                               plain.size(), ad.data(), ad.size(), nullptr, nonce,
                                               keys.seal.data());
    sodium_memzero(plain.data(), plain.size());
    return Sealed{toHex(slot.data(), slot.size()), toBase64(blob)};
}

struct Opened {
    std::string name;
    SecureValue value;
};

/// Checks and opens one protected entry; nothing when any part of it fails its check.
std::optional<Opened> unseal(const Keys& keys, std::string_view slotHex, std::string_view text) {
    std::array<unsigned char, kSlotBytes> slot{};
    if (!fromHex(slotHex, slot.data(), slot.size(), true)) return std::nullopt;
    auto blob = fromBase64(text);
    constexpr size_t header = 2 + crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
    if (!blob || blob->size() < header + 4 + crypto_aead_xchacha20poly1305_ietf_ABYTES)
        return std::nullopt;
    unsigned char version = (*blob)[0];
    auto type = static_cast<SecureType>((*blob)[1]);
    if (version != kSealVersion ||
        (type != SecureType::Int && type != SecureType::Float && type != SecureType::Text))
        return std::nullopt;

    AdditionalData ad = additionalData(version, type, slot.data());
    Bytes plain(blob->size() - header - crypto_aead_xchacha20poly1305_ietf_ABYTES);
    unsigned long long plainSize = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            plain.data(), &plainSize, nullptr, blob->data() + header, blob->size() - header,
            ad.data(), ad.size(), blob->data() + 2, keys.seal.data()) != 0)
        return std::nullopt;

    uint32_t nameSize = getU32(plain.data());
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

// ---------------------------------------------------------------------------------------------
// The secret key.

bool parseKeyHex(std::string_view text, unsigned char* out) {
    return fromHex(text, out, kKeyBytes, false);
}

/// Key file content: 64 hex digits (and an optional line end), or the 32 raw bytes.
bool parseKeyFile(std::string text, unsigned char* out) {
    std::string_view t = text;
    while (!t.empty() &&
           (t.back() == '\n' || t.back() == '\r' || t.back() == ' ' || t.back() == '\t'))
        t.remove_suffix(1);
    bool ok = parseKeyHex(t, out);
    if (!ok && text.size() == kKeyBytes) {
        std::memcpy(out, text.data(), kKeyBytes);
        ok = true;
    }
    sodium_memzero(text.data(), text.size());
    return ok;
}

/// What became of the key file besides the key.
struct KeyOutcome {
    /// Why no key file could be made at a first start (a folder the game may not write): the
    /// store then plays from memory with a key of the moment.
    std::string unmade;
    /// A warning to log (a key file other users can read).
    std::string warning;
};

KeyOutcome readOrCreateKeyFile(const fs::path& keyFile, unsigned char* out) {
    KeyOutcome outcome;
    const std::string name = keyFile.string();
    for (int attempt = 0; attempt < 2; ++attempt) {
        SmallFile file = readSmallRegularFile(keyFile, kMaxKeyFileBytes);
        switch (file.status) {
        case SmallFile::Status::Read:
            if (!parseKeyFile(std::move(file.bytes), out))
                throw std::runtime_error("prefs: the key file " + name +
                                         " does not hold a key (64 hex digits expected); "
                                         "it was left untouched");
            if ((file.mode & (S_IRWXG | S_IRWXO)) != 0) {
                char mode[16];
                std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(file.mode));
                outcome.warning = "prefs: warning: the key file " + name + " (mode " + mode +
                                  ") can be read by other users, who could then forge the "
                                  "protected prefs; chmod 600 makes it private";
            }
            return outcome;
        case SmallFile::Status::NotRegular:
            throw std::runtime_error("prefs: the key file " + name + " is " + file.kind +
                                     ", not a file; it is neither followed nor read");
        case SmallFile::Status::TooLarge:
            throw std::runtime_error("prefs: the key file " + name +
                                     " is too large to hold a key (64 hex digits expected); it "
                                     "was left untouched");
        case SmallFile::Status::Failed:
            throw std::runtime_error("prefs: cannot read the key file " + name + ": " +
                                     errnoText(file.error));
        case SmallFile::Status::Missing:
            break;
        }

        // First start: make a key, write it to a private temporary file, then link it into
        // place so that a concurrent start or a crash never leaves a partial key file. Every
        // folder made on the way is durable in its parent before the key is counted made.
        const fs::path folder = keyFile.parent_path();
        if (std::string why = makeFolders(folder, true); !why.empty()) {
            outcome.unmade = "the key folder: " + why;
            return outcome;
        }
        std::array<unsigned char, kKeyBytes> key{};
        randombytes_buf(key.data(), key.size());
        std::string text = toHex(key.data(), key.size()) + "\n";
        TempFile tmp = makeTempFile(keyFile);
        if (tmp.fd < 0) {
            sodium_memzero(text.data(), text.size());
            sodium_memzero(key.data(), key.size());
            outcome.unmade = "cannot create the key file " + name + ": " + errnoText(tmp.error);
            return outcome;
        }
        bool ok = ::fchmod(tmp.fd, 0600) == 0 && writeAll(tmp.fd, text.data(), text.size()) &&
                  ::fsync(tmp.fd) == 0;
        int e = ok ? 0 : errno;
        if (::close(tmp.fd) != 0 && ok) {
            e = errno;
            ok = false;
        }
        sodium_memzero(text.data(), text.size());
        if (!ok) {
            ::unlink(tmp.path.c_str());
            sodium_memzero(key.data(), key.size());
            outcome.unmade = "cannot write the key file " + name + ": " + errnoText(e);
            return outcome;
        }
        int linked = ::link(tmp.path.c_str(), keyFile.c_str());
        int linkErr = errno;
        if (linked != 0 && linkErr != EEXIST) {
            // Folders without hard links: rename instead (the race with another start is
            // then lost by one of them, which is harmless on a fresh install).
            linked = ::rename(tmp.path.c_str(), keyFile.c_str());
            linkErr = errno;
        }
        ::unlink(tmp.path.c_str());
        if (linked == 0) {
            // The key is only made once its folder entry is on disk; without it every
            // protected entry written from now on could be lost with the key.
            int synced = fsyncFolder(folder);
            if (synced != 0) {
                ::unlink(keyFile.c_str());
                sodium_memzero(key.data(), key.size());
                outcome.unmade = "cannot make the key file " + name +
                                 " durable (fsync of its folder): " + errnoText(synced);
                return outcome;
            }
            std::memcpy(out, key.data(), kKeyBytes);
            sodium_memzero(key.data(), key.size());
            return outcome;
        }
        sodium_memzero(key.data(), key.size());
        if (linkErr != EEXIST) {
            outcome.unmade = "cannot create the key file " + name + ": " + errnoText(linkErr);
            return outcome;
        }
        // Another start made the key first: read theirs.
    }
    throw std::runtime_error("prefs: cannot read the key file " + name +
                             ": it was made and removed again by another start");
}

KeyOutcome loadKeys(PrefsOptions& options, Keys& keys) {
    KeyOutcome outcome;
    std::array<unsigned char, kKeyBytes> master{};
    if (options.keyHex) {
        if (!parseKeyHex(*options.keyHex, master.data()))
            throw std::runtime_error("prefs: the prefs key (LANERUSH_PREFS_KEY) must be exactly "
                                     "64 hex digits (32 bytes)");
    } else if (options.throwaway) {
        // The store goes with its folder: a key that no later start can read is all it needs.
        randombytes_buf(master.data(), master.size());
    } else {
        outcome = readOrCreateKeyFile(options.keyFile.empty() ? defaultKeyFile() : options.keyFile,
                                      master.data());
        // No key could be made: one of the moment, for a store that writes nothing.
        if (!outcome.unmade.empty()) randombytes_buf(master.data(), master.size());
    }
    crypto_kdf_derive_from_key(keys.seal.data(), keys.seal.size(), kKdfSealId, kKdfContext,
                               master.data());
    crypto_kdf_derive_from_key(keys.slot.data(), keys.slot.size(), kKdfSlotId, kKdfContext,
                               master.data());
    sodium_memzero(master.data(), master.size());
    // The sub-keys are all the store needs from now on.
    forgetKeyText(options);
    return outcome;
}

std::optional<std::string> envValue(const char* name) {
    const char* v = std::getenv(name);
    if (v == nullptr || *v == '\0') return std::nullopt;
    return std::string(v);
}

/// An XDG folder setting counts only when it is an absolute path.
std::optional<fs::path> xdgFolder(const char* name) {
    auto v = envValue(name);
    if (!v || !fs::path(*v).is_absolute()) return std::nullopt;
    return fs::path(*v);
}

fs::path homeFolder() {
    if (auto home = envValue("HOME")) return *home;
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found &&
        found->pw_dir && *found->pw_dir)
        return found->pw_dir;
    return fs::current_path();
}

std::string timestampForName() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    ::localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

} // namespace

// ---------------------------------------------------------------------------------------------

void forgetKeyText(PrefsOptions& options) {
    if (!options.keyHex) return;
    sodium_memzero(options.keyHex->data(), options.keyHex->size());
    options.keyHex.reset();
}

fs::path defaultDataDir() {
    if (auto dir = envValue("LANERUSH_DATA_DIR")) return *dir;
    if (auto xdg = xdgFolder("XDG_DATA_HOME")) return *xdg / "lanerush";
    return homeFolder() / ".local" / "share" / "lanerush";
}

fs::path defaultKeyFile() {
    if (auto xdg = xdgFolder("XDG_CONFIG_HOME")) return *xdg / "lanerush" / "prefs.key";
    return homeFolder() / ".config" / "lanerush" / "prefs.key";
}

PrefsOptions prefsOptionsFromEnvironment(const fs::path& dataDir) {
    PrefsOptions options;
    options.dataDir = dataDir.empty() ? defaultDataDir() : dataDir;
    options.keyFile = defaultKeyFile();
    options.keyHex = envValue("LANERUSH_PREFS_KEY");
    return options;
}

struct PrefsStore::Impl {
    struct SecureEntry {
        SecureValue value;
        /// The at-rest form of the current value, once the writer has sealed it.
        std::shared_ptr<const Sealed> sealed;
        /// Changes with every new value, so the writer knows whether its seal is still current.
        uint64_t rev = 0;
    };

    /// What the writer takes from the store under the lock: cheap copies only.
    struct Snapshot {
        struct SecureItem {
            std::shared_ptr<const Sealed> sealed; // set when already sealed
            std::string name;                     // otherwise the entry to seal
            SecureValue value;
            uint64_t rev = 0;
        };
        uint64_t seq = 0;
        std::vector<std::pair<std::string, PlainValue>> plain;
        std::vector<SecureItem> secure;
        std::vector<std::pair<std::string, std::string>> kept;
    };

    Impl(PrefsOptions opts, LogFn logFn) : options(std::move(opts)), log(std::move(logFn)) {
        if (sodium_init() < 0) {
            forgetKeyText(options);
            throw std::runtime_error("prefs: libsodium failed to start");
        }
        KeyOutcome keyOutcome;
        try {
            keyOutcome = loadKeys(options, keys);
        } catch (...) {
            forgetKeyText(options);
            throw;
        }
        securedKeys.insert(options.securedKeys.begin(), options.securedKeys.end());
        folder = options.dataDir.empty() ? defaultDataDir() : options.dataDir;
        storeFile = folder / kStoreName;
        double d = options.flushDelay;
        if (std::isnan(d)) d = 0.1;
        d = std::clamp(d, 0.0, 86400.0);
        delaySeconds = d;
        delay = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(d));

        if (!keyOutcome.warning.empty()) emit(keyOutcome.warning);
        if (!keyOutcome.unmade.empty()) {
            playFromMemory("prefs: " + keyOutcome.unmade);
        } else if (std::string why = makeFolders(folder, !options.throwaway); !why.empty()) {
            waitForFolder("prefs: the data folder: " + why);
        } else if (::access(folder.c_str(), W_OK) != 0) {
            waitForFolder("prefs: the data folder " + folder.string() + " cannot be written (" +
                          errnoText(errno) + ")");
        } else if (takeFolder()) {
            if (struct stat st{};
                ::stat(folder.c_str(), &st) == 0 && (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
                emit("prefs: warning: the data folder " + folder.string() +
                     " can be written by other users, who could change or replace the prefs");
            // A temporary file left by an interrupted write is never the store; the store
            // file beside it is the last complete one.
            removeTempFiles(storeFile);
        }
        load();
        if (!pumped) writer = std::thread([this] { writerLoop(); });
    }

    ~Impl() {
        if (!closed || changeSeq != closedSeq) close();
    }

    void stopWriter() {
        {
            std::lock_guard lk(m);
            stop = true;
        }
        cv.notify_one();
        if (writer.joinable()) writer.join();
    }

    bool close() {
        stopWriter();
        bool ok = writeOnce(true);
        closed = true;
        closedSeq = changeSeq;
        deliverLogs();
        return ok;
    }

    void emit(std::string_view message) const {
        if (log) log(message);
    }

    /// The store keeps its changes in memory from now on and touches no file; `why` is the
    /// one line the log gets.
    void playFromMemory(const std::string& why) {
        writesDisabled = true;
        emit(why + "; the game plays from memory and keeps none of its changes");
    }

    /// The data folder cannot be made or written now: the game plays from memory, and the
    /// writer keeps trying, silently, in case the folder can be written later (the first
    /// write that works is logged, and takes the folder's lock first).
    void waitForFolder(const std::string& why) {
        quietUntilWritten = true;
        needLock = !options.throwaway;
        emit(why + "; the game plays from memory, and its changes are saved only if the folder "
                   "can be written later (retried every second)");
    }

    /// One game per data folder: true when this store may write it. A throwaway folder is
    /// this game's alone and needs no lock.
    bool takeFolder() {
        if (options.throwaway) return true;
        lock = std::make_unique<DataLock>(folder);
        if (lock->state() == DataLock::State::Held) return true;
        playFromMemory(lockProblem());
        return false;
    }

    /// Why `lock` is not held, as a log line.
    std::string lockProblem() const {
        if (lock->state() == DataLock::State::Busy)
            return "prefs: another game" +
                   (lock->holder() > 0 ? " (process " + std::to_string(lock->holder()) + ")"
                                       : std::string()) +
                   " is using the data folder " + folder.string();
        return "prefs: cannot lock the data folder with " + lock->file().string() + " (" +
               errnoText(lock->error()) + ")";
    }

    /// Writer messages wait for the game thread, so the log is only ever called from there.
    void queueLog(std::string message) {
        queuedLogs.push_back(std::move(message));
        hasQueuedLogs.store(true, std::memory_order_release);
    }

    void deliverLogs() {
        if (!hasQueuedLogs.load(std::memory_order_acquire)) return;
        std::vector<std::string> messages;
        {
            std::lock_guard lk(m);
            messages.swap(queuedLogs);
            hasQueuedLogs.store(false, std::memory_order_relaxed);
        }
        for (const auto& msg : messages)
            emit(msg);
    }

    // ---- loading -------------------------------------------------------------------------

    void load() {
        SmallFile file = readSmallRegularFile(storeFile, kMaxStoreBytes);
        std::string reason;
        switch (file.status) {
        case SmallFile::Status::Missing:
            return;
        case SmallFile::Status::Failed:
            if (!writesDisabled) {
                writesDisabled = true;
                emit("prefs: cannot read " + storeFile.string() + " (" + errnoText(file.error) +
                     "); the prefs stay in memory only and the file is left untouched");
            }
            return;
        case SmallFile::Status::NotRegular:
            reason = "it is " + file.kind + ", not a file";
            break;
        case SmallFile::Status::TooLarge:
            reason = "it is larger than " + std::to_string(kMaxStoreBytes >> 20) + " MB";
            break;
        case SmallFile::Status::Read:
            if (parseStore(file.bytes, reason)) return;
            break;
        }
        plain.clear();
        secure.clear();
        kept.clear();
        unreportedFailures.clear();
        moveAside(reason);
    }

    bool parseStore(const std::string& text, std::string& reason) {
        JsonProblem problem;
        auto parsed = parseJsonText(text, problem);
        if (!parsed) {
            reason = "not valid JSON at line " + std::to_string(problem.line) + ", column " +
                     std::to_string(problem.column) + ": " + problem.what;
            return false;
        }
        nlohmann::json doc = std::move(*parsed);
        if (!doc.is_object()) {
            reason = "not a JSON object";
            return false;
        }
        if (auto f = doc.find("format"); f != doc.end() && *f != kFormat) {
            reason =
                "unknown format " +
                f->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).substr(0, 40);
            return false;
        }
        static const nlohmann::json empty = nlohmann::json::object();
        auto section = [&](const char* name) -> const nlohmann::json* {
            auto it = doc.find(name);
            if (it == doc.end()) return &empty;
            return it->is_object() ? &*it : nullptr;
        };
        const nlohmann::json* plainDoc = section("plain");
        const nlohmann::json* secureDoc = section("secure");
        if (!plainDoc || !secureDoc) {
            reason = "\"plain\" and \"secure\" must be objects";
            return false;
        }

        for (const auto& [key, value] : plainDoc->items()) {
            if (value.is_string()) {
                plain.emplace(key, value.get<std::string>());
            } else if (value.is_number_integer() && value >= INT32_MIN && value <= INT32_MAX) {
                plain.emplace(key, value.get<int32_t>());
            } else {
                emit("prefs: plain entry " + quotedText(key) +
                     " is neither a 32-bit integer nor a text; ignored");
            }
        }

        size_t failed = 0;
        size_t dropped = 0;
        for (const auto& [slot, value] : secureDoc->items()) {
            if (!value.is_string()) {
                // A sealed entry is always a text: this one can never open with any key.
                ++failed;
                ++dropped;
                continue;
            }
            std::optional<Opened> opened = unseal(keys, slot, value.get_ref<const std::string&>());
            if (!opened) {
                // Kept as it is: it may open again with the right key, and it is not ours to
                // destroy.
                ++failed;
                kept.emplace(slot, value.get<std::string>());
                unreportedFailures.insert(slot);
                continue;
            }
            SecureEntry entry;
            entry.value = std::move(opened->value);
            entry.sealed = std::make_shared<const Sealed>(Sealed{slot, value.get<std::string>()});
            entry.rev = ++revCounter;
            secure.insert_or_assign(std::move(opened->name), std::move(entry));
        }
        if (failed == 1)
            emit("prefs: a protected entry failed its check (damaged, edited or made with "
                 "another key); it reads as absent");
        else if (failed > 1)
            emit("prefs: " + std::to_string(failed) +
                 " protected entries failed their check (damaged, edited or made with another "
                 "key); they read as absent");
        if (dropped > 0)
            emit("prefs: " + std::to_string(dropped) + " protected " +
                 (dropped == 1 ? "entry is" : "entries are") +
                 " not even a text; dropped at the next write");
        return true;
    }

    void moveAside(const std::string& reason) {
        if (writesDisabled) {
            // Not this store's folder to change: the file stays where it is.
            emit("prefs: " + storeFile.string() + " could not be read (" + reason +
                 "); the prefs start empty");
            return;
        }
        std::string stamp = timestampForName();
        fs::path aside;
        for (int n = 1;; ++n) {
            aside = storeFile;
            aside += ".broken-" + stamp + (n == 1 ? "" : "-" + std::to_string(n));
            std::error_code ec;
            if (!fs::exists(fs::symlink_status(aside, ec)) || n > 1000) break;
        }
        if (::rename(storeFile.c_str(), aside.c_str()) == 0) {
            if (int err = options.throwaway ? 0 : fsyncFolder(folder); err != 0)
                emit("prefs: cannot make the move of " + storeFile.string() +
                     " durable (fsync of the folder: " + errnoText(err) + ")");
            emit("prefs: " + storeFile.string() + " could not be read (" + reason +
                 "); it was kept as " + aside.string() + " and the prefs start empty");
        } else {
            writesDisabled = true;
            emit("prefs: " + storeFile.string() + " could not be read (" + reason +
                 ") nor moved aside (" + errnoText(errno) +
                 "); the prefs start empty and stay in memory only");
        }
    }

    /// Tells, once, which key a failed protected entry belonged to, when the game asks for it.
    void reportFailureOf(std::string_view key) {
        if (unreportedFailures.empty() || checkedNames.contains(key)) return;
        checkedNames.emplace(key);
        auto it = unreportedFailures.find(slotOf(keys, key));
        if (it == unreportedFailures.end()) return;
        unreportedFailures.erase(it);
        emit("prefs: the protected entry \"" + std::string(key) +
             "\" failed its check; it reads as absent");
    }

    // ---- changes -------------------------------------------------------------------------

    /// Records a change; called with `m` held. Returns whether the writer must be woken.
    bool markChanged() {
        bool wasClean = changeSeq == takenSeq;
        ++changeSeq;
        // A pumped store reads no clock: its delay runs from the next pump.
        if (wasClean && !pumped) firstPending = Clock::now();
        return wasClean && !pumped;
    }

    // Whether a stored value already is the one being set. Floats compare by bit pattern: NaN
    // equals itself, 0 and -0 differ.
    template <class Variant> static bool holds(const Variant& v, int32_t x) {
        auto* p = std::get_if<int32_t>(&v);
        return p && *p == x;
    }
    static bool holds(const SecureValue& v, float x) {
        auto* p = std::get_if<float>(&v);
        return p && std::bit_cast<uint32_t>(*p) == std::bit_cast<uint32_t>(x);
    }
    template <class Variant> static bool holds(const Variant& v, std::string_view x) {
        auto* p = std::get_if<std::string>(&v);
        return p && *p == x;
    }

    template <class Variant, class T> static void assign(Variant& v, T x) { v = x; }
    template <class Variant> static void assign(Variant& v, std::string_view x) {
        if (auto* p = std::get_if<std::string>(&v))
            p->assign(x); // keeps the text's buffer
        else
            v = std::string(x);
    }

    template <class T> void setPlain(std::string_view key, T value) {
        deliverLogs();
        auto it = plain.find(key);
        if (it != plain.end() && holds(it->second, value)) return;
        bool wake;
        {
            std::lock_guard lk(m);
            if (it == plain.end()) it = plain.emplace(std::string(key), PlainValue()).first;
            assign(it->second, value);
            wake = markChanged();
        }
        if (wake) cv.notify_one();
    }

    template <class T> void setSecure(std::string_view key, T value) {
        deliverLogs();
        auto it = secure.find(key);
        if (it != secure.end() && holds(it->second.value, value)) return;
        bool wake;
        {
            std::lock_guard lk(m);
            if (it == secure.end()) it = secure.emplace(std::string(key), SecureEntry{}).first;
            assign(it->second.value, value);
            it->second.sealed.reset();
            it->second.rev = ++revCounter;
            wake = markChanged();
        }
        if (wake) cv.notify_one();
    }

    template <class T> std::optional<T> getSecure(std::string_view key) {
        auto it = secure.find(key);
        if (it == secure.end()) {
            reportFailureOf(key);
            return std::nullopt;
        }
        if (auto* v = std::get_if<T>(&it->second.value)) return *v;
        return std::nullopt;
    }

    /// Whether SecurePrefs may read the plain entry of `key`: not for a secured key, and not
    /// when the key has a protected entry that failed its check.
    bool plainFallbackAllowed(std::string_view key) {
        if (securedKeys.contains(key)) return false;
        if (kept.empty()) return true;
        auto it = keptByName.find(key);
        if (it == keptByName.end())
            it = keptByName.emplace(std::string(key), kept.contains(slotOf(keys, key))).first;
        return !it->second;
    }

    template <class T> std::optional<T> getSecureOrPlain(std::string_view key) {
        if (auto v = getSecure<T>(key)) return v;
        if (!plainFallbackAllowed(key)) return std::nullopt;
        return getPlain<T>(key);
    }

    template <class T> std::optional<T> getPlain(std::string_view key) const {
        auto it = plain.find(key);
        if (it == plain.end()) return std::nullopt;
        if (auto* v = std::get_if<T>(&it->second)) return *v;
        return std::nullopt;
    }

    void deleteAll() {
        deliverLogs();
        if (plain.empty() && secure.empty() && kept.empty()) return;
        bool wake;
        {
            std::lock_guard lk(m);
            plain.clear();
            secure.clear();
            kept.clear();
            wake = markChanged();
        }
        keptByName.clear();
        unreportedFailures.clear();
        checkedNames.clear();
        if (wake) cv.notify_one();
    }

    void flushSoon() {
        deliverLogs();
        {
            std::lock_guard lk(m);
            if (changeSeq == takenSeq) return;
            wake = true;
        }
        cv.notify_one();
    }

    bool flush() {
        bool ok = writeOnce(false);
        deliverLogs();
        return ok;
    }

    void pump(double now) {
        deliverLogs();
        // Only the game thread touches a pumped store, so no lock is needed to look.
        if (!pumped || changeSeq == takenSeq) return;
        if (!pumpSince) pumpSince = now;
        double due = wake ? now : std::max(*pumpSince + delaySeconds, pumpRetryAfter);
        if (now < due) return;
        wake = false;
        pumpSince.reset();
        if (!writeOnce(false)) pumpRetryAfter = now + std::max(1.0, delaySeconds);
        deliverLogs();
    }

    // ---- writing -------------------------------------------------------------------------

    void writerLoop() {
        std::unique_lock lk(m);
        while (!stop) {
            if (changeSeq == takenSeq) {
                wake = false;
                cv.wait(lk);
                continue;
            }
            auto now = Clock::now();
            auto due = wake ? now : std::max(firstPending + delay, retryAfter);
            if (now < due) {
                cv.wait_until(lk, due);
                continue;
            }
            wake = false;
            lk.unlock();
            writeOnce(false);
            lk.lock();
        }
    }

    /// Takes the entries under the lock; the caller holds `io` and `m`.
    Snapshot takeSnapshot() {
        Snapshot snap;
        snap.seq = changeSeq;
        snap.plain.reserve(plain.size());
        for (const auto& [key, value] : plain)
            snap.plain.emplace_back(key, value);
        snap.secure.reserve(secure.size());
        for (const auto& [key, entry] : secure) {
            Snapshot::SecureItem item;
            if (entry.sealed) {
                item.sealed = entry.sealed;
            } else {
                item.name = key;
                item.value = entry.value;
                item.rev = entry.rev;
            }
            snap.secure.push_back(std::move(item));
        }
        for (const auto& [slot, value] : kept)
            snap.kept.emplace_back(slot, value);
        return snap;
    }

    std::string serialise(Snapshot& snap, std::vector<size_t>& sealedNow) const {
        nlohmann::json doc = nlohmann::json::object();
        doc["format"] = kFormat;
        nlohmann::json& plainDoc = doc["plain"] = nlohmann::json::object();
        for (auto& [key, value] : snap.plain) {
            if (auto* i = std::get_if<int32_t>(&value))
                plainDoc[key] = *i;
            else
                plainDoc[key] = std::move(std::get<std::string>(value));
        }
        nlohmann::json& secureDoc = doc["secure"] = nlohmann::json::object();
        for (auto& [slot, value] : snap.kept)
            secureDoc[slot] = std::move(value);
        for (size_t i = 0; i < snap.secure.size(); ++i) {
            auto& item = snap.secure[i];
            if (!item.sealed) {
                item.sealed = std::make_shared<const Sealed>(seal(keys, item.name, item.value));
                sealedNow.push_back(i);
            }
            secureDoc[item.sealed->slot] = item.sealed->blob;
        }
        // Texts that are not UTF-8 cannot be stored in JSON as they are; such bytes are
        // replaced rather than failing the write.
        return doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    }

    /// Writes `bytes` as the store file: a temporary file of this process, fsync, rename,
    /// fsync of the folder (a throwaway store skips the fsyncs: nothing of it outlives the
    /// process). Returns an error text, empty on success.
    std::string writeFile(const std::string& bytes) {
        const bool durable = !options.throwaway;
        if (std::string why = makeFolders(folder, durable); !why.empty()) return why;
        if (needLock) {
            // The folder was not writable at the start: it becomes this game's only now.
            lock = std::make_unique<DataLock>(folder);
            if (lock->state() != DataLock::State::Held) return lockProblem().substr(7);
            needLock = false;
        }
        return replaceFile(storeFile, bytes, durable);
    }

    /// Writes the pending changes, if any, and returns when they are durable (true) or failed
    /// (false). Called from the writer thread, from flush(), pump() and close() (`last`: no
    /// retry will follow); `io` keeps writes in order. A memory-only store writes nothing and
    /// has nothing to report.
    bool writeOnce(bool last) {
        std::lock_guard ioLock(io);
        Snapshot snap;
        {
            std::lock_guard lk(m);
            if (changeSeq == durableSeq) return true;
            if (writesDisabled) {
                takenSeq = changeSeq;
                return true;
            }
            snap = takeSnapshot();
            takenSeq = snap.seq;
        }

        std::vector<size_t> sealedNow;
        std::string error;
        try {
            error = writeFile(serialise(snap, sealedNow));
        } catch (const std::exception& e) {
            error = std::string("cannot serialise the prefs: ") + e.what();
        }

        std::lock_guard lk(m);
        // Keep the new seals for entries that have not changed since, so they are not sealed
        // again at the next write.
        for (size_t i : sealedNow) {
            auto& item = snap.secure[i];
            auto it = secure.find(item.name);
            if (it != secure.end() && it->second.rev == item.rev && !it->second.sealed)
                it->second.sealed = std::move(item.sealed);
        }
        if (error.empty()) {
            durableSeq = std::max(durableSeq, snap.seq);
            quietUntilWritten = false;
            if (!lastWriteError.empty()) {
                lastWriteError.clear();
                queueLog("prefs: " + storeFile.string() + " is written again");
            }
            return true;
        }
        takenSeq = durableSeq;
        if (quietUntilWritten) {
            // The folder could not be written from the start, as the log said then: nothing
            // more to say, and nothing that was ever saved is lost.
            lastWriteError = error;
            if (!pumped && !last) {
                auto now = Clock::now();
                firstPending = now;
                retryAfter = now + std::max<Clock::duration>(kRetryDelay, delay);
            }
            // At the end this is no failure to report: these changes were never promised.
            return last;
        }
        if (last) {
            // Nothing will try again: the player must hear that this progress is gone.
            lastWriteError = error;
            queueLog("prefs: " + error + "; the last changes could not be saved and are lost");
            return false;
        }
        if (!pumped) {
            auto now = Clock::now();
            firstPending = now;
            retryAfter = now + std::max<Clock::duration>(kRetryDelay, delay);
        }
        if (error != lastWriteError) {
            lastWriteError = error;
            queueLog("prefs: " + error + "; the changes stay in memory and are retried");
        }
        return false;
    }

    PrefsOptions options;
    LogFn log;
    const bool pumped = options.writer == PrefsWriter::Pumped;
    Keys keys;
    fs::path folder;
    fs::path storeFile;
    Clock::duration delay{};
    double delaySeconds = 0;

    // The entries. Only the game thread changes them, and only with `m` held; the game thread
    // reads them without the lock, the writer reads them with it.
    std::map<std::string, PlainValue, std::less<>> plain;
    std::map<std::string, SecureEntry, std::less<>> secure;
    /// Protected entries that failed their check, by slot, written back as they were read.
    std::map<std::string, std::string, std::less<>> kept;
    uint64_t revCounter = 0;

    // Game thread only.
    std::set<std::string, std::less<>> unreportedFailures; // slots of failed entries
    std::set<std::string, std::less<>> checkedNames;       // names already looked up in them
    std::set<std::string, std::less<>> securedKeys;        // never read from a plain entry
    std::map<std::string, bool, std::less<>> keptByName;   // name -> has a failed entry

    // Writer state, under `m`.
    std::mutex m;
    std::condition_variable cv;
    uint64_t changeSeq = 0;  // counts changes
    uint64_t takenSeq = 0;   // changes included in the latest write started
    uint64_t durableSeq = 0; // changes known to be on disk
    Clock::time_point firstPending{};
    Clock::time_point retryAfter{};
    bool wake = false;
    bool stop = false;
    bool writesDisabled = false;
    bool quietUntilWritten = false; // under `m`: no write has worked since the folder failed
    bool needLock = false;          // writer only: the lock is still to be taken
    bool closed = false;
    uint64_t closedSeq = 0;
    // Pumped store only, in the seconds that pump() is given.
    std::optional<double> pumpSince; // first pump that saw the pending changes
    double pumpRetryAfter = -1e300;
    std::string lastWriteError;
    std::vector<std::string> queuedLogs;
    std::atomic<bool> hasQueuedLogs{false};

    std::unique_ptr<DataLock> lock; // the data folder is this game's while it is held
    std::mutex io;                  // held for a whole write
    std::thread writer;
};

PrefsStore::PrefsStore(PrefsOptions options, LogFn log)
    : impl_(std::make_unique<Impl>(std::move(options), std::move(log))) {}

PrefsStore::~PrefsStore() = default;

void PrefsStore::setPlainInt(std::string_view key, int32_t value) { impl_->setPlain(key, value); }

void PrefsStore::setPlainString(std::string_view key, std::string_view value) {
    impl_->setPlain(key, value);
}

std::optional<int32_t> PrefsStore::plainInt(std::string_view key) const {
    return impl_->getPlain<int32_t>(key);
}

std::optional<std::string> PrefsStore::plainString(std::string_view key) const {
    return impl_->getPlain<std::string>(key);
}

void PrefsStore::setSecureInt(std::string_view key, int32_t value) { impl_->setSecure(key, value); }

void PrefsStore::setSecureFloat(std::string_view key, float value) { impl_->setSecure(key, value); }

void PrefsStore::setSecureString(std::string_view key, std::string_view value) {
    impl_->setSecure(key, value);
}

std::optional<int32_t> PrefsStore::secureInt(std::string_view key) const {
    return impl_->getSecure<int32_t>(key);
}

std::optional<float> PrefsStore::secureFloat(std::string_view key) const {
    return impl_->getSecure<float>(key);
}

std::optional<std::string> PrefsStore::secureString(std::string_view key) const {
    return impl_->getSecure<std::string>(key);
}

std::optional<int32_t> PrefsStore::secureIntOrPlain(std::string_view key) const {
    return impl_->getSecureOrPlain<int32_t>(key);
}

std::optional<std::string> PrefsStore::secureStringOrPlain(std::string_view key) const {
    return impl_->getSecureOrPlain<std::string>(key);
}

void PrefsStore::deleteAll() { impl_->deleteAll(); }

void PrefsStore::flushSoon() { impl_->flushSoon(); }

bool PrefsStore::flush() { return impl_->flush(); }

void PrefsStore::pump(double now) { impl_->pump(now); }

bool PrefsStore::close() { return impl_->close(); }

bool PrefsStore::memoryOnly() const {
    std::lock_guard lk(impl_->m);
    return impl_->writesDisabled || impl_->quietUntilWritten;
}

std::string PrefsStore::writeError() const {
    std::lock_guard lk(impl_->m);
    return impl_->lastWriteError;
}

nlohmann::json PrefsStore::snapshot() const {
    impl_->deliverLogs();
    nlohmann::json out = {{"plain", nlohmann::json::object()},
                          {"secure", nlohmann::json::object()}};
    auto& plainDoc = out["plain"];
    for (const auto& item : impl_->plain)
        std::visit([&](const auto& v) { plainDoc[item.first] = v; }, item.second);
    auto& secureDoc = out["secure"];
    for (const auto& item : impl_->secure)
        std::visit([&](const auto& v) { secureDoc[item.first] = v; }, item.second.value);
    return out;
}

const fs::path& PrefsStore::file() const { return impl_->storeFile; }

} // namespace lr
