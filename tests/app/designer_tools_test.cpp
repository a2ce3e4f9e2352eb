// What a level designer meets: scene checks that tell problems from warnings, command lines
// that take what they are given or say in one line what is wrong, scene folders that win for
// every load, a failed load that leaves the game where it was, and docs whose examples check
// clean and play.
#include <gtest/gtest.h>

#include "command_run.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <sys/wait.h>

#include "app/check.h"
#include "app/setup.h"
#include "core/level_score.h"
#include "host/game.h"

namespace {

namespace fs = std::filesystem;

using Result = lr::test::CommandResult;
using lr::test::readFile;

// Runs the built game through a shell and returns its exit status and output. Standard input comes
// from /dev/null, so a command that tries to read gets end of file instead of hanging the test.
// The arguments are pasted in unquoted: a caller whose path holds spaces must add the quotes
// itself.
Result lanerush(const std::string& args) {
    return lr::test::runCommand(std::string(LANERUSH_BINARY) + " " + args + " </dev/null");
}

// Gives each test its own scratch folder and deletes it afterwards, also when an assertion fails.
// The random suffix keeps tests running side by side in separate processes out of each other's
// files.
class DesignerTools : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("lanerush-designer-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    // Writes a file under the scratch folder and returns its full path. The name may hold
    // subfolders, which are made first because a stream does not create them. The unnamed stream
    // closes at the end of its statement, so the text is on disk before a command or a game reads
    // it.
    fs::path write(const std::string& name, const std::string& text) {
        fs::path p = dir_ / name;
        fs::create_directories(p.parent_path());
        std::ofstream(p) << text;
        return p;
    }
    fs::path dir_;
};

// An absolute path to a scene that loads, so most command lines below that need a scene have a
// good one and only the option under test can be refused.
const std::string kLevel = std::string(LANERUSH_SOURCE_DIR) + "/tests/scenes/level7.json";

/// A scene of one object carrying the given behaviours (and components).
std::string oneObject(const std::string& extra) {
    // The text is pasted in as further members of the object, so it must be valid JSON members
    // without a trailing comma; the ending closes the object, the list and the scene.
    return R"({"name": "s", "objects": [{"name": "O", )" + extra + "}]}";
}

// ---------------------------------------------------------------- check: problems and warnings

TEST_F(DesignerTools, CheckTellsProblemsFromWarnings) {
    // One scene holding one mistake. The description also names the scene's file, so it must be
    // unique and hold no slash.
    struct Case {
        const char* what;
        std::string scene;
        const char* line; // expected in the output, after "FILE:LINE:COLUMN: KIND: object "
        bool problem;     // a problem (exit 1) or only a warning (exit 0)
    };
    // Defines both templates that the short list refers to, which leaves the length of that list,
    // two where four are needed, as the only thing to report.
    const std::string fourTemplates = R"("templates": {"A": {}, "B": {}})";
    // Only the first case is a problem. Two cases pair a good value with a bad one or fold many
    // into one: music1 names a picture that passes while music2 does not, and the 210 empty fields
    // of the level board (one named, 209 counted) make a single warning, so the totals still say
    // 1.
    const Case cases[] = {
        {"unknown field", oneObject(R"("behaviours": [{"type": "swipe", "speed": 3}])"),
         R"(O": swipe: unknown field "speed")", true},
        {"short template list",
         R"({"name": "s", "objects": [{"name": "O", "behaviours": [{"type": "carspawner", "carsenemy": ["@A", "@B"]}]}], )" +
             fourTemplates + "}",
         R"(O": carspawner.carsenemy: holds 2 templates; its draws need 4)", false},
        {"unknown picture", oneObject(R"("sprite": {"picture": "car_red"})"),
         R"(O": sprite.picture: no picture "car_red" in art/)", false},
        {"unknown picture in a field",
         oneObject(
             R"("behaviours": [{"type": "Uimanagerquorvel", "music1": "sound_on", "music2": "mute"}])"),
         R"(O": Uimanagerquorvel.music2: no picture "mute" in art/)", false},
        {"level key naming no scene",
         oneObject(R"("behaviours": [{"type": "UIManager", "nextlevel": "level999"}])"),
         R"(O": UIManager.nextlevel: no scene named "level999")", false},
        {"restart naming no scene",
         oneObject(R"("behaviours": [{"type": "mainorrestlevel", "thislevel": "levl3"}])"),
         R"(O": mainorrestlevel.thislevel: no scene named "levl3")", false},
        {"level board with an empty field", oneObject(R"("behaviours": [{"type": "levels_menu"}])"),
         R"(O": levels_menu.levels1: empty (and 209 more fields it needs))", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path f = write(std::string(c.what) + ".json", c.scene);
        // The quotes are needed because the file names are the descriptions, which contain spaces.
        Result r = lanerush("check \"" + f.string() + "\"");
        EXPECT_EQ(r.status, c.problem ? 1 : 0) << r.out;
        // The expected text starts in the middle of the object's name: joined to the prefix here,
        // the first case reads: object "O": swipe: unknown field "speed".
        EXPECT_TRUE(lr::test::hasPlacedProblem(r.out, f.string(), c.problem ? "error" : "warning",
                                               std::string("object \"") + c.line))
            << r.out;
        // The warnings heading must appear for a warning and stay away for a problem, so a finding
        // put under the wrong kind fails even if its text is right.
        const bool listedAsWarning = r.out.find("Warnings (") != std::string::npos;
        EXPECT_EQ(listedAsWarning, !c.problem) << r.out;
        // Checking both totals catches a second, unexpected finding in the same scene as well as a
        // miscounted kind.
        EXPECT_NE(r.out.find(c.problem ? "1 problem, 0 warnings" : "0 problems, 1 warning"),
                  std::string::npos)
            << r.out;
    }
}

TEST_F(DesignerTools, TheStockScenesCheckClean) {
    Result r = lanerush("check");
    EXPECT_EQ(r.status, 0) << r.out;
    // The exit status is not enough here: a scene with warnings also exits with 0, so the totals
    // have to be read.
    EXPECT_NE(r.out.find("0 problems, 0 warnings"), std::string::npos) << r.out;
}

// ---------------------------------------------------------------- command lines

TEST_F(DesignerTools, EveryWrongInvocationGetsOneLineAndStatus2) {
    // The expected text is only the beginning of the line; some cases stop early and leave the
    // rest of the wording free.
    struct Case {
        std::string args;
        const char* says;
    };
    // The two --jobs cases reach the same message by different ways, one value not being a number
    // and the other lying above 1024. The pair of four-level lists swaps the two wrong names, so
    // the answer must follow the order given and not whichever check ends first.
    const Case cases[] = {
        {"bogus", "lanerush: unknown command \"bogus\""},
        {"run", "lanerush run: scene is required"},
        {"run --frames abc " + kLevel,
         "lanerush run: --frames must be a whole number from 0 to 100000000, not \"abc\""},
        {"run --dt 0 " + kLevel, "lanerush run: --dt must be a number of seconds above 0"},
        {"run --at 500 --frames 10 --screenshot x.png " + kLevel,
         "lanerush run: --at 500 is past the last frame"},
        {"run --at 5 --frames 10 " + kLevel, "lanerush run: --at needs --screenshot"},
        {"run --screen big " + kLevel, "lanerush run: --screen must be WIDTHxHEIGHT"},
        {"run nowhere_at_all", "lanerush run: no scene named \"nowhere_at_all\""},
        {"check --scenes /no/such/folder level1",
         "lanerush check: --scenes: no folder \"/no/such/folder\""},
        {"check no_such_scene", "lanerush check: no scene named \"no_such_scene\""},
        {"check --play main_level", "lanerush check --play: \"main_level\" is not a level"},
        // The levels are looked at side by side; the first one given that is wrong is named.
        {"check --play level2 no_such_level main_level level3",
         "lanerush check --play: no scene named \"no_such_level\""},
        {"check --play level2 main_level no_such_level level3",
         "lanerush check --play: \"main_level\" is not a level"},
        {"check --play --jobs many level1",
         "lanerush check: --jobs must be a whole number from 0 to 1024, not \"many\""},
        {"check --play --jobs 2000 level1",
         "lanerush check: --jobs must be a whole number from 0 to 1024, not \"2000\""},
        {"play --width abc", "lanerush play: --width must be a whole number from 100 to 8192"},
        {"behaviours --colour", "lanerush behaviours: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        Result r = lanerush(c.args);
        EXPECT_EQ(r.status, 2) << r.out;
        // Searching backwards from position 0 can match only at position 0, so this is a "starts
        // with" test.
        EXPECT_EQ(r.out.rfind(c.says, 0), 0u) << r.out;
        // Exactly one line break means that no usage text or second message follows the refusal.
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    }
}

// A bare `lanerush` says what is missing in its first line, then shows the usage.
TEST_F(DesignerTools, ABareCommandNamesWhatIsMissingThenShowsTheUsage) {
    Result r = lanerush("");
    EXPECT_EQ(r.status, 2) << r.out;
    // The line break is part of the expected text, so the first line must end right after the list
    // of commands.
    EXPECT_EQ(r.out.rfind("lanerush: name a command: run, check, behaviours and play\n", 0), 0u)
        << r.out;
    for (const char* usage : {"Usage: lanerush", "run", "check", "behaviours", "play",
                              "Environment:", "LANERUSH_SCENES"})
        EXPECT_NE(r.out.find(usage), std::string::npos) << usage << ": " << r.out;
}

// Numbers are typed options: --help shows them as numbers with their ranges, CLI11 refuses
// what is out of range or not plain digits, and the refusal is the usual one line.
TEST_F(DesignerTools, NumbersAreCheckedAsNumbersAndShownSo) {
    Result help = lanerush("run --help");
    EXPECT_EQ(help.status, 0) << help.out;
    for (const char* number : {"--frames UINT", "--dt FLOAT", "--seed UINT", "--at UINT"})
        EXPECT_NE(help.out.find(number), std::string::npos) << number << ": " << help.out;
    Result playHelp = lanerush("play --help");
    EXPECT_NE(playHelp.out.find("--width INT"), std::string::npos) << playHelp.out;
    EXPECT_NE(playHelp.out.find("[100 - 8192]"), std::string::npos) << playHelp.out;
    struct Case {
        std::string args;
        const char* says;
    };
    // Several values sit just outside a limit: 100000001 frames is one too many, a height of 99 is
    // one too few. "nan" needs its own case because it compares false with every bound, so a test
    // that only asks "below or above?" would let it through.
    const Case cases[] = {
        {"run --frames 100000001 " + kLevel,
         "lanerush run: --frames must be a whole number from 0 to 100000000, not \"100000001\""},
        {"run --frames -1 " + kLevel, "lanerush run: --frames must be a whole number"},
        {"run --seed -1 " + kLevel, "lanerush run: --seed must be a whole number, not \"-1\""},
        {"run --seed 0x10 " + kLevel, "lanerush run: --seed must be a whole number, not \"0x10\""},
        {"run --dt 11 " + kLevel, "lanerush run: --dt must be a number of seconds above 0"},
        {"run --dt nan " + kLevel, "lanerush run: --dt must be a number of seconds above 0"},
        {"run --at 0 --frames 10 --screenshot x.png " + kLevel,
         "lanerush run: --at takes frame numbers from 1, not \"0\""},
        {"play --height 99", "lanerush play: --height must be a whole number from 100 to 8192"},
        {"play --width 099", "lanerush play: --width must be a whole number from 100 to 8192"},
        {"play --seed x", "lanerush play: --seed must be a whole number, not \"x\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        Result r = lanerush(c.args);
        EXPECT_EQ(r.status, 2) << r.out;
        EXPECT_EQ(r.out.rfind(c.says, 0), 0u) << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    }
    // The accepted extremes: no frames at all, and 2^64 - 1, the largest seed an unsigned 64-bit
    // number holds. A parser going through a signed or floating type would refuse or change it.
    Result zero = lanerush("run --frames 0 --seed 18446744073709551615 " + kLevel);
    EXPECT_EQ(zero.status, 0) << zero.out;
    // Leading zeros are decimal, never octal: 010 frames are ten.
    Result ten = lanerush("run --frames 010 --dump - " + kLevel);
    EXPECT_EQ(ten.status, 0) << ten.out;
    // Read as octal, 010 would stop at frame 8. The dump is long, so a failure prints only its
    // first 300 characters.
    EXPECT_NE(ten.out.find("\"frame\": 10"), std::string::npos) << ten.out.substr(0, 300);
}

TEST_F(DesignerTools, TheVersionIsTheProjectsOwn) {
    for (const char* flag : {"--version", "-V"}) {
        Result r = lanerush(flag);
        EXPECT_EQ(r.status, 0) << r.out;
        // The whole output has to match, line break included, so extra text fails; the number
        // itself is free to change with each release.
        EXPECT_TRUE(std::regex_match(r.out, std::regex("lanerush [0-9]+\\.[0-9]+\\.[0-9]+\n")))
            << r.out;
    }
}

TEST_F(DesignerTools, OptionsTakeTheirValuesAndLeaveTheNamesPositional) {
    const std::string tests = std::string(LANERUSH_SOURCE_DIR) + "/tests/scenes";
    // --scenes must take one value and stop: if it swallowed the names after it, the count would
    // not be the two scenes given here.
    Result check = lanerush("check --scenes " + tests + " level7 level12");
    EXPECT_EQ(check.status, 0) << check.out;
    EXPECT_NE(check.out.find("2 scenes checked"), std::string::npos) << check.out;

    Result run = lanerush("run --scenes " + tests + " level7 --frames 2");
    EXPECT_EQ(run.status, 0) << run.out;

    const fs::path shot = dir_ / "shots" / "s.png", dump = dir_ / "new" / "folder" / "dump.json";
    // --at takes several numbers yet must leave the scene path after them alone. Each picture gets
    // its frame number before the extension, so s.png becomes s-2.png and s-3.png; four frames
    // keep both numbers inside the run.
    Result shots = lanerush("run --at 2 3 " + kLevel + " --frames 4 --screenshot " + shot.string() +
                            " --dump " + dump.string());
    EXPECT_EQ(shots.status, 0) << shots.out;
    EXPECT_TRUE(fs::exists(dir_ / "shots" / "s-2.png"));
    EXPECT_TRUE(fs::exists(dir_ / "shots" / "s-3.png"));
    EXPECT_TRUE(fs::exists(dump)) << "the dump makes its folder, as the screenshots do";
}

// ---------------------------------------------------------------- scene folders and failed loads

class SceneLookup : public DesignerTools {
  protected:
    // Builds a game inside the test process that looks for scenes in the given folders, earlier
    // ones first.
    std::unique_ptr<lr::Game> game(std::vector<fs::path> dirs) {
        lr::GameOptions o;
        o.memoryPrefs = true;
        o.sceneDirs = std::move(dirs);
        return std::make_unique<lr::Game>(lr::gameRegistry(), o);
    }
    // An empty scene whose inner name is chosen freely. Files called next.json in different
    // folders carry different names, so sceneName() tells which of them was loaded.
    static std::string named(const std::string& name) {
        return R"({"name": ")" + name + R"(", "objects": []})";
    }
};

TEST_F(SceneLookup, AnExtraFolderWinsForEveryLoadOfTheRun) {
    // The extra folder has no start.json, so the first case starts from the stock folder and must
    // still take its next scene from the extra one.
    write("extra/next.json", named("next from the extra folder"));
    write("stock/start.json", named("start"));
    write("stock/next.json", named("next from the stock folder"));
    write("own/start.json", named("start by path"));
    write("own/next.json", named("next beside the file"));
    struct Case {
        const char* what;
        std::string start;
        const char* next;
    };
    // In the second case the "own" folder is not among the game's folders. Its next.json can win
    // only if loading by path adds that folder, and puts it ahead of the extra one, which has a
    // next.json too.
    const Case cases[] = {
        {"a scene from the stock folder", "start", "next from the extra folder"},
        {"a scene played by path brings its folder", (dir_ / "own" / "start.json").string(),
         "next beside the file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto g = game({dir_ / "extra", dir_ / "stock"});
        std::string why;
        ASSERT_TRUE(g->loadScene(c.start, &why)) << why;
        // The request is carried out during a frame, so one frame has to run before the name is
        // read.
        g->requestSceneLoad("next");
        g->frame(1.0 / 60);
        EXPECT_EQ(g->sceneName(), c.next);
    }
}

TEST_F(SceneLookup, AFailedLoadInPlayKeepsTheSceneAndSaysWhy) {
    write("scenes/start.json", named("start"));
    write(
        "scenes/broken.json",
        R"({"name": "broken", "objects": [{"name": "Car", "behaviours": [{"type": "swipe", "speed": 1}]}]})");
    auto g = game({dir_ / "scenes"});
    ASSERT_TRUE(g->loadScene("start"));
    g->requestSceneLoad("broken");
    g->frame(1.0 / 60);
    EXPECT_EQ(g->sceneName(), "start");
    // Exactly one: the successful load of the start scene must not count, and the failed request
    // must not be tried twice.
    EXPECT_EQ(g->loadFailures(), 1u);
    EXPECT_NE(g->loadFailure().find("scene load failed: "), std::string::npos) << g->loadFailure();
    // The reason names the object, behaviour and field in the same words that the check command
    // prints for this mistake.
    EXPECT_NE(g->loadFailure().find("object \"Car\": swipe: unknown field \"speed\""),
              std::string::npos)
        << g->loadFailure();
    EXPECT_EQ(g->loadFailure().find('\n'), std::string::npos) << "one line";
}

// ---------------------------------------------------------------- the docs' own examples

/// The whole scenes among the JSON examples of a doc (those with a name and objects).
std::vector<std::string> sceneExamples(const std::string& doc) {
    std::vector<std::string> out;
    const std::string text = readFile(fs::path(LANERUSH_SOURCE_DIR) / "docs" / doc);
    // The class matches line breaks, which a dot would not. The lazy repeat ends at the first
    // closing fence; a greedy one would run from the first example to the end of the last.
    std::regex block("```json\n([\\s\\S]*?)```");
    // The iterator refers to the text and the expression without copying them, so both must stay
    // alive as named variables for the whole loop.
    for (auto it = std::sregex_iterator(text.begin(), text.end(), block);
         it != std::sregex_iterator(); ++it) {
        std::string body = (*it)[1];
        // Fragments without an object list are passed over, and so are blocks containing OBJECT in
        // capitals; the search is case-sensitive, so the ordinary "objects" key does not trip it.
        if (body.find("\"objects\"") != std::string::npos &&
            body.find("OBJECT") == std::string::npos)
            out.push_back(body);
    }
    return out;
}

TEST_F(DesignerTools, TheFirstLevelOfTheSceneDocChecksCleanAndIsWon) {
    auto examples = sceneExamples("scenes.md");
    // Must stop the test here: with no examples the loop would pass without checking anything, and
    // back() on an empty list is undefined.
    ASSERT_FALSE(examples.empty());
    for (size_t i = 0; i < examples.size(); ++i) {
        fs::path f = write("example" + std::to_string(i) + ".json", examples[i]);
        Result r = lanerush("check " + f.string());
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_NE(r.out.find("0 problems, 0 warnings"), std::string::npos) << r.out;
    }
    lr::GameOptions o;
    o.memoryPrefs = true;
    o.sceneDirs = lr::defaultSceneDirs();
    lr::Game g(lr::gameRegistry(), o);
    std::string why;
    // Plays the last whole scene of the doc, so the order of its examples matters: a scene added
    // after this one would be played in its place and have to meet the results below.
    ASSERT_TRUE(g.loadSceneText(examples.back(), "first_level.json", &why)) << why;
    // 300 frames of 1/60 second are five seconds of play. No input is sent, so the level has to be
    // won without a touch within that time.
    for (int f = 0; f < 300; ++f)
        g.frame(1.0 / 60);
    EXPECT_TRUE(g.find("Canvas/Win").activeInHierarchy());
    EXPECT_TRUE(g.find("Canvas/Win/Star1").activeInHierarchy());
    EXPECT_FALSE(g.find("Canvas/GameOver").activeInHierarchy());
    EXPECT_EQ(g.shared<lr::UIManagerState>().score.get(), 1000);
}

} // namespace
