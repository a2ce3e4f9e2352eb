#pragma once
// The window's own setting, kept between sessions apart from the game's stores: its size and
// whether it was full screen. It lives in the player's state folder, since it is neither
// progress nor configuration: $XDG_STATE_HOME/lanerush/window.json, else
// ~/.local/state/lanerush/window.json.
#include <filesystem>
#include <optional>
#include <string>

namespace lr {

struct WindowSetting {
    int width = 0, height = 0; ///< the window's size when not full screen
    bool fullscreen = false;
    bool operator==(const WindowSetting&) const = default;
};

/// The file of the window setting, from the environment ($XDG_STATE_HOME when it is an
/// absolute path, else $HOME/.local/state).
std::filesystem::path defaultWindowSettingFile();
/// The setting stored in `file`; nothing when the file is missing or not a window setting
/// (a size out of 100 … 8192 counts as none), so a damaged file only costs the remembered size.
std::optional<WindowSetting> readWindowSetting(const std::filesystem::path& file);
/// Writes the setting whole (a temporary file renamed over the old one), making the folder.
/// False with a message when it cannot.
bool writeWindowSetting(const std::filesystem::path& file, const WindowSetting& setting,
                        std::string* error);

} // namespace lr
