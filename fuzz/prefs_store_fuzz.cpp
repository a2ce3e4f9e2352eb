// Fuzz target: a store file (prefs.json) as the game opens it at start. One store per input,
// without a writer thread: it is opened, read the way the rules read it, changed and written
// back; whatever the file held, the start works, and the file written has the shape the store
// reads (an object of format 1 whose plain entries are 32-bit ints or texts and whose protected
// entries are texts), so the next start would not move it aside.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "host/json_text.h"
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
    o.flushDelay = 3600; // only the explicit close writes
    o.throwaway = true;  // no fsync: nothing of it outlives the input
    o.writer = lr::PrefsWriter::Pumped;
    o.securedKeys = {"Highscore", "time", "awards", "DELgift", "i", "score", "car"};
    return o;
}

void clear() {
    std::error_code ec;
    for (auto& e : fs::directory_iterator(folder(), ec))
        fs::remove_all(e.path(), ec);
}

/// Whether `text` is a store file the store opens as it is.
bool readableStore(const std::string& text) {
    lr::JsonProblem problem;
    auto doc = lr::parseJsonText(text, problem);
    if (!doc || !doc->is_object()) return false;
    if (auto format = doc->find("format"); format == doc->end() || *format != 1) return false;
    auto plain = doc->find("plain");
    auto secure = doc->find("secure");
    if (plain == doc->end() || !plain->is_object() || secure == doc->end() || !secure->is_object())
        return false;
    for (const auto& value : *plain) {
        bool isInt = value.is_number_integer() && value >= INT32_MIN && value <= INT32_MAX;
        if (!isInt && !value.is_string()) return false;
    }
    for (const auto& value : *secure)
        if (!value.is_string()) return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    clear();
    const fs::path file = folder() / "prefs.json";
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    lr::PrefsStore store(options(), nullptr);
    lr::SecurePrefs secure(store);
    lr::PlainPrefs plain(store);
    int32_t sum = secure.getInt("Highscore") + secure.getInt("DEL12") + plain.getInt("music1on");
    std::string level = secure.getString("level1");
    (void)store.snapshot();
    secure.setInt("Highscore", static_cast<int32_t>(static_cast<uint32_t>(sum) + 1u));
    plain.setString("level2", level);
    store.pump(0);
    if (!store.close()) std::abort();
    if (store.memoryOnly()) return 0; // the input could not be moved aside: nothing written
    std::ifstream in(file, std::ios::binary);
    std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!readableStore(written)) std::abort();
    return 0;
}
