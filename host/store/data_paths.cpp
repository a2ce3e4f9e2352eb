#include "host/store/data_paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace lr {

namespace {

namespace fs = std::filesystem;

/// A setting's value; nothing when it is unset or empty.
const char* envValue(const char* name) {
    const char* v = std::getenv(name);
    if (v == nullptr || *v == '\0') return nullptr;
    return v;
}

/// An XDG folder setting counts only when it is an absolute path.
std::optional<fs::path> xdgFolder(const char* name) {
    const char* v = envValue(name);
    if (v == nullptr || !fs::path(v).is_absolute()) return std::nullopt;
    return fs::path(v);
}

fs::path homeFolder() {
    if (const char* home = envValue("HOME")) return home;
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found &&
        found->pw_dir && *found->pw_dir)
        return found->pw_dir;
    return fs::current_path();
}

} // namespace

fs::path defaultDataDir() {
    if (const char* dir = envValue("LANERUSH_DATA_DIR")) return dir;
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
    // Straight from the environment into the one copy of the key text.
    if (const char* key = envValue("LANERUSH_PREFS_KEY")) options.keyHex = KeyText(key);
    return options;
}

} // namespace lr
