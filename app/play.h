#pragma once
// `lanerush play`: the game in a window.
#include <filesystem>
#include <string>
#include <vector>

namespace lr {
struct PlayOptions {
    std::string scene; ///< empty: the first scene of the build
    std::string dataDir;
    std::vector<std::filesystem::path> sceneDirs;
    int width = 540, height = 960;
};
/// Opens the window and plays until it is closed. Returns the exit status.
int playWindow(const PlayOptions& options);
} // namespace lr
