#pragma once
// The headless frontend: fixed frame time, scripted input, state dumps (docs/headless.md).
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/game.h"

namespace lr {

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

struct RunOptions {
    std::string scene;
    uint64_t frames = 60;
    double dt = 1.0 / 60.0;
    uint64_t seed = 1;
    std::string inputFile;
    std::string dumpFile;
    std::string dataDir;
    vec2 screen{1080, 1920};
    std::string screenshotFile;
    std::vector<uint64_t> screenshotFrames;
    std::vector<std::filesystem::path> sceneDirs;
    bool echoLog = false;
};

/// Runs a scene headless. Returns the exit status: 0 fine, 2 bad input (message on `err`).
int runHeadless(const RunOptions& options, std::ostream& err);

} // namespace lr
