#include "app/cli.h"

#include <iostream>

#include <CLI/CLI.hpp>

#include "app/autopilot.h"
#include "app/behaviour_reference.h"
#include "app/check.h"
#include "app/headless.h"
#include "app/play.h"
#include "app/setup.h"
#include "host/behaviour.h"

namespace lr {

namespace {
bool parseScreen(const std::string& s, vec2& out) {
    auto x = s.find('x');
    if (x == std::string::npos) return false;
    try {
        int w = std::stoi(s.substr(0, x)), h = std::stoi(s.substr(x + 1));
        if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return false;
        out = {static_cast<float>(w), static_cast<float>(h)};
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
} // namespace

int runCommandLine(int argc, char** argv) {
    CLI::App app{"lanerush: an arcade road game for touch screens"};
    app.require_subcommand(1);
    std::vector<std::string> sceneDirArgs;

    RunOptions run;
    std::string screen = "1080x1920";
    auto* runCmd = app.add_subcommand(
        "run", "Run a scene headless with a fixed frame time and scripted input");
    runCmd
        ->add_option("scene", run.scene,
                     "Scene name (looked up in scenes/) or path to a scene file")
        ->required();
    runCmd->add_option("--frames", run.frames, "Number of frames to run")
        ->capture_default_str()
        ->check(CLI::Range(uint64_t(0), uint64_t(100000000)));
    runCmd->add_option("--dt", run.dt, "Frame time in seconds")
        ->capture_default_str()
        ->check(CLI::Range(0.0, 10.0));
    runCmd->add_option("--seed", run.seed, "Seed of the random generator")->capture_default_str();
    runCmd->add_option("--input", run.inputFile, "Input script (JSON, see docs/headless.md)");
    runCmd->add_option("--dump", run.dumpFile,
                       "Write the state dump (JSON) to this file, - for stdout");
    runCmd->add_option("--data-dir", run.dataDir,
                       "Folder of the preference stores (default: a temporary one)");
    runCmd->add_option("--screen", screen, "Screen size in pixels, WxH")->capture_default_str();
    runCmd->add_option("--screenshot", run.screenshotFile,
                       "Write a PNG of the last frame (or of the --at frames)");
    runCmd->add_option("--at", run.screenshotFrames, "Frames to take screenshots at");
    runCmd->add_option("--scenes", sceneDirArgs, "Extra scene folder, searched first");
    runCmd->add_flag("--log", run.echoLog, "Echo the debug log to stderr");

    std::vector<std::string> checkNames;
    auto* checkCmd =
        app.add_subcommand("check", "Validate scene files (all of scenes/ by default)");
    checkCmd->add_option("scenes", checkNames, "Scene names or files");
    checkCmd->add_option("--scenes", sceneDirArgs, "Extra scene folder, searched first");
    bool playLevelsFlag = false;
    checkCmd->add_flag("--play", playLevelsFlag, "Play the levels (all 105 by default) with the autopilot and again idle; fails when the autopilot loses one or the idle player wins one");

    auto* behavioursCmd = app.add_subcommand(
        "behaviours", "List every registered behaviour with its fields and operations");
    bool markdown = false;
    behavioursCmd->add_flag("--markdown", markdown,
                            "Write the behaviour reference (docs/behaviours.md) as Markdown");

    PlayOptions play;
    auto* playCmd = app.add_subcommand("play", "Play the game in a window");
    playCmd->add_option("--scene", play.scene,
                        "Start at this scene instead of the first scene of the build");
    playCmd->add_option("--data-dir", play.dataDir, "Folder of the preference stores");
    playCmd->add_option("--scenes", sceneDirArgs, "Extra scene folder, searched first");
    playCmd->add_option("--width", play.width, "Window width")
        ->capture_default_str()
        ->check(CLI::Range(100, 8192));
    playCmd->add_option("--height", play.height, "Window height")
        ->capture_default_str()
        ->check(CLI::Range(100, 8192));

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "lanerush: " << e.what() << " (see lanerush --help)\n";
        return 2;
    }
    std::vector<std::filesystem::path> extra(sceneDirArgs.begin(), sceneDirArgs.end());
    auto dirs = defaultSceneDirs(extra);
    if (*runCmd) {
        if (!parseScreen(screen, run.screen)) {
            std::cerr << "lanerush run: --screen must be WIDTHxHEIGHT, for example 1080x1920\n";
            return 2;
        }
        run.sceneDirs = dirs;
        return runHeadless(run, std::cerr);
    }
    if (*checkCmd && playLevelsFlag) return playLevels(checkNames, dirs, std::cout, std::cerr);
    if (*checkCmd) return checkScenes(checkNames, dirs, std::cout, std::cerr);
    if (*behavioursCmd) {
        if (markdown)
            writeBehaviourReference(gameRegistry(), std::cout);
        else
            writeBehaviourList(gameRegistry(), std::cout);
        return 0;
    }
    if (*playCmd) {
        play.sceneDirs = dirs;
        return playWindow(play);
    }
    return 2;
}

} // namespace lr
