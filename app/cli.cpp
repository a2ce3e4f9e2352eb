#include "app/cli.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/autopilot.h"
#include "app/behaviour_reference.h"
#include "app/check.h"
#include "app/frontends.h"
#include "app/headless.h"
#include "app/play.h"
#include "app/setup.h"
#include "host/behaviour.h"

namespace lr {

namespace {

constexpr const char* kCommands = "run, check, behaviours and play";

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

/// A whole number written in plain digits within [lo, hi].
bool parseWhole(const std::string& text, uint64_t lo, uint64_t hi, uint64_t& out) {
    uint64_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool parseNumber(const std::string& text, double lo, double hi, double& out) {
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || !(v >= lo && v <= hi))
        return false;
    out = v;
    return true;
}

bool isWholeNumber(const std::string& s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

/// `--at 10 20 30 level1` takes the numbers that follow it and leaves `level1` positional:
/// rewritten as `--at=10 --at=20 --at=30 level1` before parsing.
std::vector<std::string> spreadFrameLists(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    std::vector<std::string> out;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--at") {
            out.push_back(args[i]);
            continue;
        }
        size_t j = i + 1;
        if (j == args.size() || !isWholeNumber(args[j])) {
            out.push_back(args[i]); // let the parser say what is missing
            continue;
        }
        for (; j < args.size() && isWholeNumber(args[j]); ++j)
            out.push_back("--at=" + args[j]);
        i = j - 1;
    }
    return out;
}

/// One line for a wrong invocation, in plain words, and exit status 2.
int wrong(const std::string& command, const std::string& what) {
    std::cerr << "lanerush" << (command.empty() ? "" : " " + command) << ": " << what << "\n";
    return 2;
}

/// CLI11's own words for a parse error, made plainer where they are not.
std::string plainParseError(const CLI::ParseError& e) {
    std::string what = e.what();
    if (what.rfind("The following arguments were not expected: ", 0) == 0)
        return "unexpected " +
               what.substr(std::string("The following arguments were not expected: ").size());
    return what;
}

} // namespace

int runCommandLine(int argc, char** argv) {
    if (argc < 2)
        return wrong("", std::string("name a command: ") + kCommands + " (see lanerush --help)");
    const std::string first = argv[1];
    if (first != "--help" && first != "-h" && first != "run" && first != "check" &&
        first != "behaviours" && first != "play")
        return wrong("", "unknown command \"" + first + "\" (the commands are " + kCommands +
                             "; see lanerush --help)");

    CLI::App app{"lanerush: an arcade road game for touch screens"};
    app.require_subcommand(1);
    std::vector<std::string> sceneDirArgs;
    auto addScenes = [&sceneDirArgs](CLI::App* cmd) {
        cmd->add_option(
               "--scenes", sceneDirArgs,
               "Extra scene folder, searched first for every scene of the run (repeatable)")
            ->expected(1)
            ->allow_extra_args(false)
            ->take_all();
    };

    RunOptions run;
    std::string screen = "1080x1920", framesText = "60", dtText, seedText = "1";
    auto* runCmd = app.add_subcommand(
        "run", "Run a scene headless with a fixed frame time and scripted input");
    runCmd
        ->add_option("scene", run.scene,
                     "Scene name (looked up in the scene folders) or path to a scene file")
        ->required();
    runCmd->add_option("--frames", framesText, "Number of frames to run (0 to 100000000)")
        ->capture_default_str();
    runCmd->add_option("--dt", dtText, "Frame time in seconds (above 0, at most 10; default 1/60)");
    runCmd->add_option("--seed", seedText, "Seed of the random generator")->capture_default_str();
    runCmd->add_option("--input", run.inputFile, "Input script (JSON, see docs/headless.md)");
    runCmd->add_option("--dump", run.dumpFile,
                       "Write the state dump (JSON) to this file, - for stdout");
    runCmd->add_option("--data-dir", run.dataDir,
                       "Folder of the preference stores (default: a temporary one)");
    runCmd->add_option("--screen", screen, "Screen size in pixels, WxH")->capture_default_str();
    runCmd->add_option("--screenshot", run.screenshotFile,
                       "Write a PNG of the last frame (or of the --at frames)");
    std::vector<std::string> atText;
    runCmd
        ->add_option("--at", atText,
                     "Frames to take screenshots at (with --screenshot): --at 10 20 30")
        ->expected(1)
        ->allow_extra_args(false)
        ->take_all();
    addScenes(runCmd);
    runCmd->add_flag("--log", run.echoLog, "Echo the debug log to stderr");

    std::vector<std::string> checkNames;
    auto* checkCmd = app.add_subcommand(
        "check", "Validate scene files (all of the first scene folder by default)");
    checkCmd->add_option("names", checkNames, "Scene names or files");
    addScenes(checkCmd);
    bool playLevelsFlag = false;
    checkCmd->add_flag("--play", playLevelsFlag,
                       "Play the levels (all 105 by default) with the autopilot and again idle; "
                       "fails when the autopilot loses one or the idle player wins one");
    std::string recordFile;
    checkCmd->add_option(
        "--record", recordFile,
        "With --play and one level: write the autopilot's input to this file as an input script");

    auto* behavioursCmd = app.add_subcommand(
        "behaviours", "List every registered behaviour with its fields and operations");
    bool markdown = false;
    behavioursCmd->add_flag("--markdown", markdown,
                            "Write the behaviour reference (docs/behaviours.md) as Markdown");

    PlayOptions play;
    std::string widthText = "540", heightText = "960";
    auto* playCmd = app.add_subcommand("play", "Play the game in a window");
    playCmd->add_option("--scene", play.scene,
                        "Start at this scene instead of the first scene of the build");
    playCmd->add_option("--data-dir", play.dataDir, "Folder of the preference stores");
    addScenes(playCmd);
    playCmd->add_option("--width", widthText, "Window width (100 to 8192)")->capture_default_str();
    playCmd->add_option("--height", heightText, "Window height (100 to 8192)")
        ->capture_default_str();
    playCmd->add_flag("--log", play.echoLog, "Echo the debug log to stderr");
    std::string playSeedText;
    playCmd->add_option("--seed", playSeedText,
                        "Seed of the random generator (default: random; 1 when recording or "
                        "replaying)");
    auto* recordOpt = playCmd->add_option(
        "--record", play.recordFile, "Write the session's input to this file as an input script");
    playCmd->add_option("--replay", play.replayFile, "Show a recorded input script in the window")
        ->excludes(recordOpt);

    std::vector<std::string> args = spreadFrameLists(argc, argv);
    std::vector<char*> cargs;
    for (auto& a : args)
        cargs.push_back(a.data());
    try {
        app.parse(static_cast<int>(cargs.size()), cargs.data());
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        return wrong(first, plainParseError(e) + " (see lanerush " + first + " --help)");
    }

    for (auto& d : sceneDirArgs) {
        std::error_code ec;
        if (!std::filesystem::is_directory(d, ec))
            return wrong(first, "--scenes: no folder \"" + d + "\"");
    }
    std::vector<std::filesystem::path> extra(sceneDirArgs.begin(), sceneDirArgs.end());
    auto dirs = defaultSceneDirs(extra);
    if (*runCmd) {
        if (!parseScreen(screen, run.screen))
            return wrong("run", "--screen must be WIDTHxHEIGHT, for example 1080x1920, not \"" +
                                    screen + "\"");
        if (!parseWhole(framesText, 0, 100000000, run.frames))
            return wrong("run", "--frames must be a whole number from 0 to 100000000, not \"" +
                                    framesText + "\"");
        if (!dtText.empty() && (!parseNumber(dtText, 0, 10, run.dt) || run.dt <= 0))
            return wrong("run", "--dt must be a number of seconds above 0 and at most 10, not \"" +
                                    dtText + "\"");
        if (!parseWhole(seedText, 0, UINT64_MAX, run.seed))
            return wrong("run", "--seed must be a whole number, not \"" + seedText + "\"");
        for (auto& a : atText) {
            uint64_t f = 0;
            if (!parseWhole(a, 1, UINT64_MAX, f))
                return wrong("run", "--at takes frame numbers from 1, not \"" + a + "\"");
            if (f > run.frames)
                return wrong("run", "--at " + a + " is past the last frame of the run (--frames " +
                                        framesText + ")");
            run.screenshotFrames.push_back(f);
        }
        if (!atText.empty() && run.screenshotFile.empty())
            return wrong("run", "--at needs --screenshot FILE.png to say where the pictures go");
        run.sceneDirs = dirs;
        return runHeadless(run, std::cerr);
    }
    if (*checkCmd && playLevelsFlag && !recordFile.empty()) {
        if (checkNames.size() != 1) {
            std::cerr << "lanerush check: --record takes one level\n";
            return 2;
        }
        return recordLevel(checkNames[0], dirs, recordFile, std::cout, std::cerr);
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
        uint64_t w = 0, h = 0;
        if (!parseWhole(widthText, 100, 8192, w))
            return wrong("play", "--width must be a whole number from 100 to 8192, not \"" +
                                     widthText + "\"");
        if (!parseWhole(heightText, 100, 8192, h))
            return wrong("play", "--height must be a whole number from 100 to 8192, not \"" +
                                     heightText + "\"");
        play.width = static_cast<int>(w);
        play.height = static_cast<int>(h);
        play.sceneDirs = dirs;
        if (!playSeedText.empty()) {
            uint64_t seed = 0;
            if (!parseWhole(playSeedText, 0, UINT64_MAX, seed))
                return wrong("play", "--seed must be a whole number, not \"" + playSeedText + "\"");
            play.seed = seed;
        }
        std::string why;
        const Frontends* window = frontends(&why);
        if (!window) return wrong("play", why);
        return window->playWindow(play);
    }
    return 2;
}

} // namespace lr
