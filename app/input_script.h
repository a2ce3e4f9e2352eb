#pragma once
// Input scripts (docs/headless.md): per game frame, the touches, pointer, axes, keys, button
// presses and calls a run or a replay puts into the game before that frame. Read and checked
// once, applied frame by frame by the game driver.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace lr {
class Game;

/// A checked input script: per frame number (1 = first frame), the actions of that frame.
struct InputScript {
    std::map<uint64_t, std::vector<nlohmann::json>> frames;
    uint64_t lastFrame = 0;
};

/// The largest input script a run reads.
inline constexpr size_t kMaxInputScriptBytes = 16 * 1024 * 1024;
/// Reads an input script file into `text`; false with a one-line message when it cannot be read
/// or is larger than kMaxInputScriptBytes.
bool readInputScriptFile(const std::string& file, std::string& text, std::string* error);
/// Reads and checks an input script; nullopt with a one-line message when it is malformed.
std::optional<InputScript> parseInputScript(const std::string& text, const std::string& file,
                                            std::string* error);
/// Applies one frame's actions to the game's input before the frame runs. Actions that name
/// objects or fields that do not exist are reported in the debug log, not fatal.
void applyFrameActions(Game& game, const nlohmann::json& actions);

} // namespace lr
