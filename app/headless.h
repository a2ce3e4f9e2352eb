#pragma once
// The headless frontend: fixed frame time, scripted input, state dumps (docs/headless.md).
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "app/input_script.h"
#include "host/game.h"

namespace lr {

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
