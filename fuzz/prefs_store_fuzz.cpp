// Fuzz target: a store file (prefs.json) as the game opens it at start. The store is opened,
// read the way the rules read it, changed and written back, then opened again: whatever the
// file held, the start works and the file written is one the store reads.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "host/prefs.h"

namespace {

namespace fs = std::filesystem;

// The key of the seed stores in fuzz/seeds/prefs_store.
constexpr const char* kKeyHex = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";

fs::path folder() {
    // tmpfs where there is one: every input is written and synced.
    static const fs::path dir = [] {
        fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "lanerush-fuzz-prefs-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        return fs::path(pattern);
    }();
    // The folder goes when the fuzzer exits, so runs leave nothing behind in /dev/shm.
    static const bool removedAtExit = [] {
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(dir, ec);
        });
        return true;
    }();
    (void)removedAtExit;
    return dir;
}

lr::PrefsOptions options() {
    lr::PrefsOptions o;
    o.dataDir = folder();
    o.keyHex = kKeyHex;
    o.flushDelay = 3600; // only the explicit flush writes
    o.securedKeys = {"Highscore", "time", "awards", "DELgift", "i", "score", "car"};
    return o;
}

void clear() {
    std::error_code ec;
    for (auto& e : fs::directory_iterator(folder(), ec))
        fs::remove_all(e.path(), ec);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    clear();
    {
        std::ofstream out(folder() / "prefs.json", std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    {
        lr::PrefsStore store(options(), nullptr);
        lr::SecurePrefs secure(store);
        lr::PlainPrefs plain(store);
        int32_t sum =
            secure.getInt("Highscore") + secure.getInt("DEL12") + plain.getInt("music1on");
        std::string level = secure.getString("level1");
        (void)store.snapshot();
        secure.setInt("Highscore", sum + 1);
        plain.setString("level2", level);
        store.flush();
    }
    {
        // What was written must read back without being moved aside.
        bool movedAside = false;
        lr::PrefsStore again(options(), [&](std::string_view line) {
            if (line.find("could not be read") != std::string_view::npos) movedAside = true;
        });
        if (movedAside) std::abort();
    }
    return 0;
}
