#include "host/store/key_file.h"

#include "host/store/data_paths.h"
#include "host/store/durable_file.h"
#include "host/store/encoding.h"

#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace lr::store {

namespace {

namespace fs = std::filesystem;

// A key file holds 65 bytes; anything much larger is not one.
constexpr size_t kMaxKeyFileBytes = 4096;

/// Key file content: 64 hex digits (and an optional line end), or the 32 raw bytes. The text
/// is wiped either way.
bool parseKeyFile(std::string text, SecretKey& out) {
    std::string_view t = text;
    while (!t.empty() &&
           (t.back() == '\n' || t.back() == '\r' || t.back() == ' ' || t.back() == '\t'))
        t.remove_suffix(1);
    bool ok = parseKeyHex(t, out);
    if (!ok && text.size() == SecretKey::kBytes) {
        std::memcpy(out.data(), text.data(), SecretKey::kBytes);
        ok = true;
    }
    sodium_memzero(text.data(), text.size());
    return ok;
}

/// The hex text of a new key file, wiped when it goes.
struct KeyFileText {
    explicit KeyFileText(const SecretKey& key) : text(toHex(key.data(), key.size()) + "\n") {}
    KeyFileText(const KeyFileText&) = delete;
    KeyFileText& operator=(const KeyFileText&) = delete;
    ~KeyFileText() { sodium_memzero(text.data(), text.size()); }
    std::string text;
};

/// Reads the key file, or makes it at a first start. `key.unmade` says when none could be made.
StoreKey readOrCreateKeyFile(const fs::path& keyFile) {
    StoreKey out;
    const std::string name = keyFile.string();
    for (int attempt = 0; attempt < 2; ++attempt) {
        SmallFile file = readSmallRegularFile(keyFile, kMaxKeyFileBytes);
        switch (file.status) {
        case SmallFile::Status::Read:
            if (!parseKeyFile(std::move(file.bytes), out.key))
                throw std::runtime_error("prefs: the key file " + name +
                                         " does not hold a key (64 hex digits expected); "
                                         "it was left untouched");
            if ((file.mode & (S_IRWXG | S_IRWXO)) != 0) {
                char mode[16];
                std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(file.mode));
                out.warning = "prefs: warning: the key file " + name + " (mode " + mode +
                              ") can be read by other users, who could then forge the "
                              "protected prefs; chmod 600 makes it private";
            }
            return out;
        case SmallFile::Status::NotRegular:
            throw std::runtime_error("prefs: the key file " + name + " is " + file.kind +
                                     ", not a file; it is neither followed nor read");
        case SmallFile::Status::TooLarge:
            throw std::runtime_error("prefs: the key file " + name +
                                     " is too large to hold a key (64 hex digits expected); it "
                                     "was left untouched");
        case SmallFile::Status::Failed:
            throw std::runtime_error("prefs: cannot read the key file " + name + ": " +
                                     errorText(file.error));
        case SmallFile::Status::Missing:
            break;
        }

        // First start: make a key, write it to a private temporary file, then link it into
        // place so that a concurrent start or a crash never leaves a partial key file. Every
        // folder made on the way is durable in its parent before the key is counted made.
        const fs::path folder = keyFile.parent_path();
        if (std::string why = makeFolders(folder, true); !why.empty()) {
            out.unmade = "the key folder: " + why;
            return out;
        }
        SecretKey key = SecretKey::random();
        TempFile tmp = makeTempFile(keyFile);
        if (tmp.fd < 0) {
            out.unmade = "cannot create the key file " + name + ": " + errorText(tmp.error);
            return out;
        }
        bool ok;
        {
            KeyFileText text(key);
            ok = ::fchmod(tmp.fd, 0600) == 0 &&
                 writeAll(tmp.fd, text.text.data(), text.text.size()) && ::fsync(tmp.fd) == 0;
        }
        int e = ok ? 0 : errno;
        if (::close(tmp.fd) != 0 && ok) {
            e = errno;
            ok = false;
        }
        if (!ok) {
            ::unlink(tmp.path.c_str());
            out.unmade = "cannot write the key file " + name + ": " + errorText(e);
            return out;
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
                out.unmade = "cannot make the key file " + name +
                             " durable (fsync of its folder): " + errorText(synced);
                return out;
            }
            out.key = std::move(key);
            return out;
        }
        if (linkErr != EEXIST) {
            out.unmade = "cannot create the key file " + name + ": " + errorText(linkErr);
            return out;
        }
        // Another start made the key first: read theirs.
    }
    throw std::runtime_error("prefs: cannot read the key file " + name +
                             ": it was made and removed again by another start");
}

} // namespace

bool parseKeyHex(std::string_view text, SecretKey& out) {
    return fromHex(text, out.data(), out.size(), false);
}

StoreKey loadStoreKey(const PrefsOptions& options) {
    StoreKey out;
    if (options.keyHex) {
        if (!parseKeyHex(options.keyHex.view(), out.key))
            throw std::runtime_error("prefs: the prefs key (LANERUSH_PREFS_KEY) must be exactly "
                                     "64 hex digits (32 bytes)");
    } else if (options.throwaway) {
        // The store goes with its folder: a key that no later start can read is all it needs.
        out.key = SecretKey::random();
    } else {
        out = readOrCreateKeyFile(options.keyFile.empty() ? defaultKeyFile() : options.keyFile);
        // No key could be made: one of the moment, for a store that writes nothing.
        if (!out.unmade.empty()) out.key = SecretKey::random();
    }
    return out;
}

} // namespace lr::store
