/*
 * Turns the command line into one call of the chosen command and returns its exit status. The
 * version and an unknown first word are answered before CLI11 is set up. Otherwise the options are
 * bound to local variables, the arguments are rewritten for `--at`, and the parse fills the
 * variables. What CLI11 cannot judge, such as folders that must exist or options that depend on
 * each other, is checked after the parse and before the command is started. Refused input ends in
 * one line on stderr and status 2, worded from the `checked` list where the option has an entry
 * there.
 */
#include "app/cli.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/autopilot.h"
#include "app/behaviour_reference.h"
#include "app/check.h"
#include "app/component_reference.h"
#include "app/frontends.h"
#include "app/headless.h"
#include "app/play.h"
#include "app/play_check.h"
#include "app/scene_schema.h"
#include "app/setup.h"
#include "host/behaviour.h"
#include "host/log.h"

namespace lr {

namespace {

// Quoted in two messages, so it has to name the same commands as the test on the first word and
// the subcommands added in runCommandLine.
constexpr const char* kCommands = "run, check, behaviours and play";

/// What --help says of the environment.
constexpr const char* kEnvironment = R"(Environment:
  LANERUSH_SCENES     a scene folder searched before the game's own (after --scenes)
  LANERUSH_DATA_DIR   folder of the preference stores (else $XDG_DATA_HOME/lanerush)
  LANERUSH_PREFS_KEY  key of the protected store, 64 hex digits (else the key file)
  XDG_DATA_HOME       progress in lanerush/ under it (default ~/.local/share)
  XDG_CONFIG_HOME     the protected store's key in lanerush/prefs.key (default ~/.config)
  XDG_STATE_HOME      the window's size in lanerush/ under it (default ~/.local/state)
  XDG_DATA_DIRS       where an installed game's data is looked for, after its own prefix
  FONTCONFIG_FILE     fontconfig's configuration, which finds the font (DejaVu Sans first)
  DISPLAY             the X display `play` opens its window on
  WAYLAND_DISPLAY     the Wayland display `play` opens its window on
  SDL_VIDEODRIVER     SDL's video driver for `play` (x11, wayland, ...)
  SDL_RENDER_DRIVER   SDL's renderer for `play` (opengl, software, ...)
  SDL_AUDIODRIVER     SDL's sound output for `play` (pulseaudio, alsa, dummy, ...)

The scenes, art and sounds are read from the installed share/lanerush/ folder (or the source
tree when run from the build tree), never from the current folder.

Exit status: 0 done; 1 when check finds a problem or check --play a level that plays wrong;
2 for a wrong command line, a missing or broken file, or nothing to draw with.)";

/// A CLI11 option whose value CLI11 checks, and the plain words for a value it refuses.
struct Checked {
    // Owned by the CLI::App, so an entry is usable only while that app lives.
    CLI::Option* option;
    std::string rule; ///< "--frames must be a whole number from 0 to 100000000"
};

/// The plain line for CLI11's refusal of a checked value: "RULE, not "VALUE"".
std::optional<std::string> plainRefusal(const CLI::ParseError& e,
                                        const std::vector<Checked>& checked) {
    // The option is recognised by its name in CLI11's message. For "--frames: Value abc not a
    // whole number" the name and colon match at the start, "Value " is found at 10 and " not " at
    // 19, so the 3 characters from 16 on give "abc". The result reads: --frames must be a whole
    // number from 0 to 100000000, not "abc".
    const std::string what = e.what();
    for (const Checked& c : checked) {
        // The first entry that matches wins. `run` and `play` both have a --seed, so a refusal of
        // either takes the entry of `run`; options of the same name must therefore carry the same
        // rule.
        if (what.rfind(c.option->get_name() + ": ", 0) != 0 &&
            what.find(" " + c.option->get_name()) == std::string::npos)
            continue;
        std::string value;
        // The search for " not " starts at "Value ", so words before it cannot be taken for the
        // end of the value. A message without this pattern falls back to the last value the option
        // was given.
        if (auto v = what.find("Value "), r = what.find(" not ", v == std::string::npos ? 0 : v);
            v != std::string::npos && r != std::string::npos)
            value = what.substr(v + 6, r - v - 6);
        else if (!c.option->results().empty())
            value = c.option->results().back();
        return c.rule + ", not \"" + value + "\"";
    }
    // No entry fits: the caller then words the error with plainParseError.
    return std::nullopt;
}

// Splits at the first "x": "1080x1920" gives 1080 and 1920. Each side must be from 1 to 16384.
// `out` is written only on success, so a refused text leaves it as it was.
bool parseScreen(const std::string& s, vec2& out) {
    auto x = s.find('x');
    if (x == std::string::npos) return false;
    // std::stoi throws both when a side has no number, as in "x1920", and when the number does not
    // fit an int; both count as a refusal.
    try {
        int w = std::stoi(s.substr(0, x)), h = std::stoi(s.substr(x + 1));
        if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return false;
        out = {static_cast<float>(w), static_cast<float>(h)};
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Takes ASCII digits only, so a sign, a space or an empty text is refused. It sets no limit on the
// length; plainDigits checks separately that the number fits.
bool isWholeNumber(const std::string& s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

/// Whole numbers are written in plain decimal digits and fit 64 bits: CLI11 alone would also
/// take "-1" and 20 nines (as the largest number), "0x10", and "010" as 8 (leading zeros are
/// dropped here, so it is 10).
CLI::Validator plainDigits() {
    // Works on the option's text in place, which is why it is added with transform() rather than
    // check(): the rewritten digits are what the range check and the conversion then see. By
    // CLI11's convention an empty return means accepted, and other text is the error message,
    // whose "Value ... not" form plainRefusal relies on.
    return CLI::Validator(
        [](std::string& s) {
            uint64_t v = 0;
            auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
            if (!isWholeNumber(s) || ec != std::errc() || end != s.data() + s.size())
                return "Value " + s + " not a whole number";
            s = std::to_string(v);
            return std::string();
        },
        "", "plain digits");
}

/// `--at 10 20 30 level1` takes the numbers that follow it and leaves `level1` positional:
/// rewritten as `--at=10 --at=20 --at=30 level1` before parsing.
std::vector<std::string> spreadFrameLists(int argc, char** argv) {
    // The program's name at index 0 is copied along, since the parser expects it there.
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
        // The list ends at the first word that is not all digits. Each number gets its own
        // `--at=`, because the option is set up to take a single value at a time.
        for (; j < args.size() && isWholeNumber(args[j]); ++j)
            out.push_back("--at=" + args[j]);
        // The loop adds one itself. With --at at index 2, numbers at 3 and 4 and level1 at 5, `j`
        // stops at 5, `i` becomes 4 and the next round looks at level1.
        i = j - 1;
    }
    return out;
}

/// One line for a wrong invocation, in plain words, and exit status 2.
int wrong(const std::string& command, const std::string& what) {
    std::cerr << "lanerush" << (command.empty() ? "" : " " + command) << ": " << safeLines(what)
              << "\n";
    return 2;
}

/// CLI11's own words for a parse error, made plainer where they are not.
std::string plainParseError(const CLI::ParseError& e) {
    // Only the message about surplus arguments is reworded: its long opening becomes "unexpected
    // ", followed by the arguments as CLI11 lists them. Other messages pass unchanged.
    std::string what = e.what();
    if (what.rfind("The following arguments were not expected: ", 0) == 0)
        return "unexpected " +
               what.substr(std::string("The following arguments were not expected: ").size());
    return what;
}

} // namespace

int runCommandLine(int argc, char** argv) {
    const std::string first = argc < 2 ? "" : argv[1];
    if (first == "--version" || first == "-V") {
        std::cout << "lanerush " << LANERUSH_VERSION << "\n";
        return 0;
    }
    // The command must be the first word; an option placed before it is reported as an unknown
    // command. A new command has to be added to this test too, or it never reaches the parser.
    if (!first.empty() && first != "--help" && first != "-h" && first != "run" &&
        first != "check" && first != "behaviours" && first != "play")
        return wrong("", "unknown command \"" + first + "\" (the commands are " + kCommands +
                             "; see lanerush --help)");

    CLI::App app{"lanerush: an arcade road game for touch screens", "lanerush"};
    // Exactly one command per call, which lets the commands share variables such as
    // `sceneDirArgs`.
    app.require_subcommand(1);
    app.footer(kEnvironment);
    app.set_version_flag("-V,--version", std::string("lanerush ") + LANERUSH_VERSION);
    std::vector<Checked> checked;
    std::vector<std::string> sceneDirArgs;
    // Each --scenes takes exactly one folder, so in `run --scenes dir level1` the word level1 is
    // still the scene. take_all keeps the folders of a repeated option instead of refusing the
    // repeat.
    auto addScenes = [&sceneDirArgs](CLI::App* cmd) {
        cmd->add_option(
               "--scenes", sceneDirArgs,
               "Extra scene folder, searched first for every scene of the run (repeatable)")
            ->expected(1)
            ->allow_extra_args(false)
            ->take_all();
    };

    // CLI11 keeps references to the variables given to add_option and add_flag and writes to them
    // during the parse, so they must live in this function until the parse is over.
    RunOptions run;
    std::string screen = "1080x1920";
    auto* runCmd = app.add_subcommand(
        "run", "Run a scene headless with a fixed frame time and scripted input");
    runCmd
        ->add_option("scene", run.scene,
                     "Scene name (looked up in the scene folders) or path to a scene file")
        ->required();
    checked.push_back({runCmd->add_option("--frames", run.frames, "Number of frames to run")
                           ->capture_default_str()
                           ->transform(plainDigits())
                           ->check(CLI::Range(uint64_t{0}, uint64_t{100000000})),
                       "--frames must be a whole number from 0 to 100000000"});
    // The range includes 0 and also lets NaN pass, as comparisons with NaN are false. Both are
    // refused after the parse by the test that `dt` is above 0.
    auto* dtOpt =
        runCmd->add_option("--dt", run.dt, "Frame time in seconds, above 0 (default 1/60)")
            ->check(CLI::Range(0.0, 10.0));
    checked.push_back({dtOpt, "--dt must be a number of seconds above 0 and at most 10"});
    checked.push_back({runCmd->add_option("--seed", run.seed, "Seed of the random generator")
                           ->capture_default_str()
                           ->transform(plainDigits()),
                       "--seed must be a whole number"});
    runCmd->add_option("--input", run.inputFile, "Input script (JSON, see docs/headless.md)");
    runCmd->add_option("--dump", run.dumpFile,
                       "Write the state dump (JSON) to this file, - for stdout");
    runCmd->add_option("--data-dir", run.dataDir,
                       "Folder of the preference stores (default: a temporary one)");
    runCmd->add_option("--screen", screen, "Screen size in pixels, WxH")->capture_default_str();
    runCmd->add_option("--screenshot", run.screenshotFile,
                       "Write a PNG of the last frame (or of the --at frames)");
    // Frame 0 is refused here. The upper end depends on --frames, which may come later on the
    // line, so it is compared after the parse.
    checked.push_back(
        {runCmd
             ->add_option("--at", run.screenshotFrames,
                          "Frames to take screenshots at (with --screenshot): --at 10 20 30")
             ->expected(1)
             ->allow_extra_args(false)
             ->take_all()
             ->transform(plainDigits())
             ->check(CLI::PositiveNumber),
         "--at takes frame numbers from 1"});
    addScenes(runCmd);
    runCmd->add_flag("--log", run.echoLog, "Echo the debug log to stderr");

    std::vector<std::string> checkNames;
    auto* checkCmd = app.add_subcommand(
        "check", "Validate scene files (all of the first scene folder by default)");
    checkCmd->add_option("names", checkNames, "Scene names or files");
    addScenes(checkCmd);
    bool playLevelsFlag = false;
    checkCmd->add_flag("--play", playLevelsFlag,
                       "Play the levels (all 105 by default) with the autopilot, slower autopilots "
                       "and players who do not play (idle, parked, repeating a swipe); fails "
                       "when the autopilot loses one or a player who does not play wins one");
    unsigned jobs = 0;
    checked.push_back(
        {checkCmd
             ->add_option("--jobs", jobs,
                          "With --play: how many games to play at once (0: one per core)")
             ->capture_default_str()
             ->transform(plainDigits())
             ->check(CLI::Range(0u, 1024u)),
         "--jobs must be a whole number from 0 to 1024"});
    std::string recordFile;
    checkCmd->add_option(
        "--record", recordFile,
        "With --play and one level: write the autopilot's input to this file as an input script");

    auto* behavioursCmd = app.add_subcommand(
        "behaviours", "List every registered behaviour with its fields and operations");
    bool markdown = false, componentsDoc = false, jsonSchema = false;
    behavioursCmd->add_flag("--markdown", markdown,
                            "Write the behaviour reference (docs/behaviours.md) as Markdown");
    behavioursCmd->add_flag("--components", componentsDoc,
                            "Write the component reference (docs/components.md) as Markdown");
    behavioursCmd->add_flag("--json-schema", jsonSchema,
                            "Write the JSON Schema of scene files (docs/scene.schema.json)");

    PlayOptions play;
    auto* playCmd = app.add_subcommand("play", "Play the game in a window");
    playCmd->add_option("--scene", play.scene,
                        "Start at this scene instead of the first scene of the build");
    playCmd->add_option("--data-dir", play.dataDir, "Folder of the preference stores");
    addScenes(playCmd);
    // Without a size the window takes the one it had last time, else the largest that fits.
    checked.push_back({playCmd
                           ->add_option("--width", play.width,
                                        "Window width in pixels (default: as last time, else "
                                        "the largest window the screen holds)")
                           ->transform(plainDigits())
                           ->check(CLI::Range(100, 8192)),
                       "--width must be a whole number from 100 to 8192"});
    checked.push_back({playCmd
                           ->add_option("--height", play.height,
                                        "Window height in pixels (one of the two alone keeps "
                                        "the game's shape)")
                           ->transform(plainDigits())
                           ->check(CLI::Range(100, 8192)),
                       "--height must be a whole number from 100 to 8192"});
    playCmd->add_flag("--fullscreen", play.fullscreen,
                      "Start full screen (F11 or Alt+Enter switch it in the window)");
    playCmd->add_flag("--log", play.echoLog, "Echo the debug log to stderr");
    // Kept apart from `play.seed`, which is set only if the option was given. Any number, 0
    // included, can thus be asked for and still be told from no seed at all.
    uint64_t playSeed = 0;
    auto* playSeedOpt =
        playCmd
            ->add_option("--seed", playSeed,
                         "Seed of the random generator (default: random; 1 when recording or "
                         "replaying)")
            ->transform(plainDigits());
    checked.push_back({playSeedOpt, "--seed must be a whole number"});
    auto* recordOpt = playCmd->add_option(
        "--record", play.recordFile, "Write the session's input to this file as an input script");
    // Giving both --record and --replay is a parse error.
    playCmd->add_option("--replay", play.replayFile, "Show a recorded input script in the window")
        ->excludes(recordOpt);

    // `cargs` points into the strings of `args`, so `args` must not be changed or destroyed before
    // the parse is done.
    std::vector<std::string> args = spreadFrameLists(argc, argv);
    std::vector<char*> cargs;
    for (auto& a : args)
        cargs.push_back(a.data());
    // Handled only after all options are defined, because app.help() prints the usage from them.
    if (first.empty()) {
        // A bare `lanerush`: what is wrong in one line, then the usage.
        wrong("", std::string("name a command: ") + kCommands);
        std::cerr << app.help();
        return 2;
    }
    // The help and version requests are exceptions derived from ParseError, so they must be caught
    // before it; otherwise they would be reported as wrong command lines. For them app.exit prints
    // the text and returns 0.
    try {
        app.parse(static_cast<int>(cargs.size()), cargs.data());
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // The wording tied to the option is tried first, and the general one with a hint at --help
        // is used when no entry matches.
        if (auto plain = plainRefusal(e, checked)) return wrong(first, *plain);
        return wrong(first, plainParseError(e) + " (see lanerush " + first + " --help)");
    }

    // Applies to each command that takes --scenes. The error code form does not throw, so a path
    // that cannot be examined is refused like one that is no folder.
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
        // CLI11 checks the range [0, 10]; a frame time of 0 is refused here.
        if (!(run.dt > 0))
            return wrong("run", "--dt must be a number of seconds above 0 and at most 10, not \"" +
                                    dtOpt->results().front() + "\"");
        // The last frame itself is allowed: with --frames 100, --at 100 is taken and --at 101
        // refused.
        for (uint64_t f : run.screenshotFrames)
            if (f > run.frames)
                return wrong("run", "--at " + std::to_string(f) +
                                        " is past the last frame of the run (--frames " +
                                        std::to_string(run.frames) + ")");
        if (!run.screenshotFrames.empty() && run.screenshotFile.empty())
            return wrong("run", "--at needs --screenshot FILE.png to say where the pictures go");
        run.sceneDirs = dirs;
        return runHeadless(run, std::cerr);
    }
    // Must come before the plain --play branch, which would otherwise take the call and ignore the
    // file. No name at all is refused as well as several.
    if (*checkCmd && playLevelsFlag && !recordFile.empty()) {
        if (checkNames.size() != 1) {
            std::cerr << "lanerush check: --record takes one level\n";
            return 2;
        }
        return recordLevel(checkNames[0], dirs, recordFile, std::cout, std::cerr);
    }
    if (*checkCmd && playLevelsFlag)
        return playLevels(checkNames, dirs, jobs, std::cout, std::cerr);
    if (*checkCmd) return checkScenes(checkNames, dirs, std::cout, std::cerr);
    // When several of these flags are given, the first in this chain decides and the others have
    // no effect; without a flag the short list is written.
    if (*behavioursCmd) {
        if (markdown)
            writeBehaviourReference(gameRegistry(), std::cout);
        else if (componentsDoc)
            writeComponentReference(std::cout);
        else if (jsonSchema)
            writeSceneSchema(gameRegistry(), std::cout);
        else
            writeBehaviourList(gameRegistry(), std::cout);
        return 0;
    }
    // --width 1080 gives a height of 1080 * 16 / 9 = 1920. The division drops fractions, and the
    // result is raised to at least 100: --height 100 would give a width of 56 and becomes 100.
    // Once the first line has set a height, the second finds a width and does nothing; with
    // neither given, both stay as they are.
    if (*playCmd) {
        // One side alone: the other follows the game's portrait shape, 9 × 16.
        if (play.width > 0 && play.height <= 0) play.height = std::max(100, play.width * 16 / 9);
        if (play.height > 0 && play.width <= 0) play.width = std::max(100, play.height * 9 / 16);
        play.sceneDirs = dirs;
        if (playSeedOpt->count() > 0) play.seed = playSeed;
        std::string why;
        // Null means there is nothing to open a window with; `why` then holds the reason, and the
        // command ends with status 2.
        const Frontends* window = frontends(&why);
        if (!window) return wrong("play", why);
        return window->playWindow(play);
    }
    // The parse fails without a command, so one of the branches above has returned by now.
    return 2;
}

} // namespace lr
