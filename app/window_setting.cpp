/*
 * Stores the window setting as a small JSON object and reads it back, keeping no state between
 * calls. Reading is lenient: a bad size is dropped while the full-screen flag is still taken.
 * Writing fills a temporary file first, so a failed write leaves the previous setting in place.
 */
#include "app/window_setting.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include "host/json_text.h"

namespace lr {

namespace fs = std::filesystem;

namespace {
constexpr int kSmallest = 100, kLargest = 8192;

bool sensible(int v) { return v >= kSmallest && v <= kLargest; }
} // namespace

fs::path defaultWindowSettingFile() {
    const char* state = std::getenv("XDG_STATE_HOME");
    // An empty or relative value counts as unset and falls through to HOME.
    if (state && *state && fs::path(state).is_absolute())
        return fs::path(state) / "lanerush" / "window.json";
    const char* home = std::getenv("HOME");
    fs::path base = home && *home ? fs::path(home) : fs::current_path();
    return base / ".local" / "state" / "lanerush" / "window.json";
}

std::optional<WindowSetting> readWindowSetting(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    JsonProblem problem;
    auto doc = parseJsonText(text.str(), problem);
    if (!doc || !doc->is_object()) return std::nullopt;
    const auto& j = *doc;
    WindowSetting s;
    // The keys are tested first because indexing a const object with a missing key is undefined in
    // nlohmann::json.
    if (j.contains("width") && j.contains("height") && j["width"].is_number_integer() &&
        j["height"].is_number_integer()) {
        s.width = j["width"].get<int>();
        s.height = j["height"].get<int>();
        // One bad side drops both: 1280 × 50 becomes 0 × 0, which fitWindow answers with the
        // largest window.
        if (!sensible(s.width) || !sensible(s.height)) s.width = s.height = 0;
    }
    if (j.contains("fullscreen") && j["fullscreen"].is_boolean()) s.fullscreen = j["fullscreen"];
    return s;
}

bool writeWindowSetting(const fs::path& file, const WindowSetting& setting, std::string* error) {
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    nlohmann::json j = {
        {"width", setting.width}, {"height", setting.height}, {"fullscreen", setting.fullscreen}};
    fs::path temp = file;
    // Same folder, so the rename stays within one file system; the process id keeps two running
    // copies apart.
    temp += ".new-" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << j.dump(2) << "\n";
        // Flushed before the test, so that a failed write of buffered text shows in the stream's
        // state.
        out.flush();
        if (!out) {
            fs::remove(temp, ec);
            if (error) *error = "cannot write the window setting " + file.string();
            return false;
        }
    }
    fs::rename(temp, file, ec);
    if (ec) {
        fs::remove(temp, ec);
        if (error) *error = "cannot write the window setting " + file.string();
        return false;
    }
    return true;
}

} // namespace lr
