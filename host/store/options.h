#pragma once
// How a store is opened: its folder, where its key comes from, who writes it.
#include <filesystem>
#include <string>
#include <vector>

#include "host/store/key_text.h"

namespace lr {

/// Who writes a store's changes to disk.
enum class PrefsWriter {
    Thread, ///< a background writer thread of the store
    Pumped, ///< the game thread, when the frame loop calls pump(); no thread at all
};

struct PrefsOptions {
    /// Folder of the store file ("prefs.json" inside it). Created when missing.
    std::filesystem::path dataDir;
    /// File holding the 32-byte secret key (mode 0600). Created at first start when missing.
    /// Ignored when keyHex is set.
    std::filesystem::path keyFile;
    /// The key as 64 hex digits (the LANERUSH_PREFS_KEY setting), if given. Copies of the
    /// options share the one text; the last one to let go of it wipes it.
    KeyText keyHex;
    /// Delay between a change and its write, in seconds of real time.
    double flushDelay = 0.1;
    /// A store whose folder is removed when its game ends (a headless run, a game with
    /// memoryPrefs): unless keyHex is set, its key is made at random in memory and never
    /// written (keyFile is ignored), and its writes are not fsynced, since nothing of it is
    /// meant to outlive the process.
    bool throwaway = false;
    /// Thread: the store starts its own writer. Pumped: no thread; changes are written by
    /// pump() once flushDelay has passed, by flush() and at close (tests, fuzzing, the browser).
    PrefsWriter writer = PrefsWriter::Thread;
    /// Keys the game only ever writes as protected entries: SecurePrefs reads of them never
    /// fall back to a plain entry, so a plain value typed into the file cannot stand in for one.
    std::vector<std::string> securedKeys;
};

/// Lets go of the key text held in `options`: once no copy of the options holds it any more,
/// its memory is zeroed, not just released.
inline void forgetKeyText(PrefsOptions& options) { options.keyHex.reset(); }

} // namespace lr
