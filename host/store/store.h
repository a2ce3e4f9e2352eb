#pragma once
// One store of the game's progress: every entry in memory, one file on disk.
//
// One PrefsStore per game instance keeps every entry in memory; reads never touch the disk.
// Changes are written coalesced, within ~100 ms of the change, atomically (temporary file,
// fsync, rename, fsync of the folder; a throwaway store skips the fsyncs): by a background
// writer thread, or, in a pumped store, by pump() on the game thread. flush() writes at once.
// One game at a time owns a data folder (an advisory lock); another one plays from memory.
// Plain entries are stored readable; protected (secure) entries are encrypted and authenticated
// with libsodium, the key name and the value type bound into the authenticated data.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "host/store/data_paths.h"
#include "host/store/options.h"

namespace lr {

class PrefsStore {
  public:
    using LogFn = std::function<void(std::string_view)>;
    /// Opens (or creates) the store. Never throws for a bad store file: it is moved aside,
    /// the log says so, and the store starts empty. A folder it cannot write, or one another
    /// game holds, makes a memory-only store (one log line). Throws std::runtime_error only
    /// when the key cannot be read (bad LANERUSH_PREFS_KEY, a key file that holds no key).
    PrefsStore(PrefsOptions options, LogFn log);
    ~PrefsStore(); ///< close(), unless it was called and nothing changed since.
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // Plain entries: integers and texts.
    void setPlainInt(std::string_view key, int32_t value);
    void setPlainString(std::string_view key, std::string_view value);
    std::optional<int32_t> plainInt(std::string_view key) const;
    std::optional<std::string> plainString(std::string_view key) const;

    // Protected entries: integers, floats and texts. Separate from plain entries of the same key.
    void setSecureInt(std::string_view key, int32_t value);
    void setSecureFloat(std::string_view key, float value);
    void setSecureString(std::string_view key, std::string_view value);
    std::optional<int32_t> secureInt(std::string_view key) const;
    std::optional<float> secureFloat(std::string_view key) const;
    std::optional<std::string> secureString(std::string_view key) const;
    /// What SecurePrefs reads: the protected entry, else the plain entry of the same type, but
    /// only when the key has no protected entry at all (not even one that failed its check)
    /// and is not one of the secured keys.
    std::optional<int32_t> secureIntOrPlain(std::string_view key) const;
    std::optional<std::string> secureStringOrPlain(std::string_view key) const;

    /// Erases every entry of both kinds.
    void deleteAll();
    /// Asks the writer to write pending changes now (a pumped store: at the next pump()),
    /// without waiting.
    void flushSoon();
    /// Writes pending changes and waits until they are durable on disk. False when they are
    /// not (the failure is logged; they stay in memory and are retried).
    bool flush();
    /// Called by the game's frame loop once per frame with a time in seconds that never goes
    /// back (the game's unscaled clock). A pumped store writes its pending changes once
    /// flushDelay has passed since the first pump that saw them (1 s after a failed write);
    /// every store passes on the log lines its writer held. Reads no clock of its own.
    void pump(double now);
    /// The last write: stops the writer and writes what is pending. False when the changes
    /// could not be written; the log then says they are lost.
    bool close();
    /// Why the latest write failed, empty when it worked (or nothing was written yet).
    std::string writeError() const;
    /// Whether the store keeps its changes in memory only (a folder it may not write, a file
    /// it could not read or move aside, a folder another game holds).
    bool memoryOnly() const;
    /// Readable copy of every entry for state dumps: {"plain": {...}, "secure": {...}}.
    /// Never contains the key.
    nlohmann::json snapshot() const;
    const std::filesystem::path& file() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace lr
