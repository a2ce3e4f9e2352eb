// The `lanerush` command as a user runs it: reproducible headless runs and clear errors.
#include <gtest/gtest.h>

#include "command_run.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

using Result = lr::test::CommandResult;

// The arguments go in as one plain string after a space, with no quoting added here, so an empty
// string runs the binary with no subcommand at all.
Result runLanerush(const std::string& args) {
    return lr::test::runCommand(std::string(LANERUSH_BINARY) + " " + args);
}

// GoogleTest builds a new fixture object for each TEST_F, so every test writes its scenes, scripts
// and dumps into a directory of its own.
class Cli : public ::testing::Test {
  protected:
    void SetUp() override {
        // The random suffix keeps tests that run at the same time in separate processes from
        // sharing a directory, which TearDown would delete under one of them.
        dir_ =
            fs::temp_directory_path() / ("lanerush-cli-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
    }
    // This also runs after a failed ASSERT, so the files are gone by the time a failure is read;
    // the messages have to carry the command's output.
    void TearDown() override { fs::remove_all(dir_); }
    fs::path write(const std::string& name, const std::string& text) {
        fs::path p = dir_ / name;
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before a command is pointed at it.
        std::ofstream(p) << text;
        return p;
    }
    // A file that cannot be opened reads as an empty string, not as a failure, so a caller has to
    // check for emptiness itself.
    std::string read(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    fs::path dir_;
};

const std::string kLevel = std::string(LANERUSH_SOURCE_DIR) + "/tests/scenes/level7.json";

TEST_F(Cli, SameSeedAndInputGiveTheSameDumpBitForBit) {
    // One finger goes down at frame 2, moves from x 700 to 300 at frame 20 and lifts at frame 40,
    // where a dump is also asked for; a key follows at frame 50. All of it falls inside the 120
    // frames run.
    fs::path input = write("input.json", R"({"frames": [
        {"frame": 2, "touchDown": [{"id": 0, "x": 700, "y": 400}]},
        {"frame": 20, "touchMove": [{"id": 0, "x": 300, "y": 400}]},
        {"frame": 40, "touchUp": [{"id": 0}], "dump": true},
        {"frame": 50, "keys": ["z"]}]})");
    // The string ends in an open --dump, so the two runs differ in nothing but the output path
    // added to it.
    std::string args = kLevel + " --frames 120 --seed 7 --input " + input.string() + " --dump ";
    Result a = runLanerush("run " + args + (dir_ / "a.json").string());
    Result b = runLanerush("run " + args + (dir_ / "b.json").string());
    ASSERT_EQ(a.status, 0) << a.out;
    ASSERT_EQ(b.status, 0) << b.out;
    std::string da = read(dir_ / "a.json");
    // Two missing dumps would both read as empty and compare equal, so the content is checked
    // first.
    EXPECT_FALSE(da.empty());
    EXPECT_EQ(da, read(dir_ / "b.json"));
    EXPECT_NE(da.find("\"snapshots\""), std::string::npos);
}

// The what text labels a failing row, and mentions is a piece of text that the output must
// contain.
struct BadInput {
    const char* what;
    std::string args;
    const char* mentions;
};

TEST_F(Cli, BadInputGetsAOneLineErrorAndStatusTwo) {
    // This text stops in the middle of the JSON. The three files after it parse, but hold a
    // misspelt key, a touch with no id and a behaviour type that does not exist, so they reach
    // later checks.
    fs::path badJson = write("bad.json", "{\"frames\": [ {\"frame\": 1, ");
    fs::path badKey = write("badkey.json", R"({"frames": [{"frame": 1, "tuoch": []}]})");
    fs::path badTouch =
        write("badtouch.json", R"({"frames": [{"frame": 1, "touchDown": [{"x": 1}]}]})");
    fs::path badScene =
        write("broken_scene.json",
              R"({"name": "x", "objects": [{"name": "A", "behaviours": [{"type": "Nope"}]}]})");
    std::vector<BadInput> cases = {
        {"no subcommand", "", "lanerush"},
        {"unknown subcommand", "fly", "lanerush"},
        {"missing scene", "run no_such_scene", "no scene named"},
        {"bad frames", "run " + kLevel + " --frames many", "--frames"},
        {"bad screen", "run " + kLevel + " --screen 10by10", "--screen"},
        {"unreadable input", "run " + kLevel + " --input /nonexistent/x.json", "cannot read"},
        {"malformed input", "run " + kLevel + " --input " + badJson.string(), "malformed"},
        {"unknown input key", "run " + kLevel + " --input " + badKey.string(), "tuoch"},
        {"touch without id", "run " + kLevel + " --input " + badTouch.string(), "touchDown"},
        {"broken scene", "run " + badScene.string(), "unknown behaviour"},
    };
    for (auto& c : cases) {
        Result r = runLanerush(c.args);
        EXPECT_EQ(r.status, 2) << c.what << ": " << r.out;
        EXPECT_NE(r.out.find(c.mentions), std::string::npos) << c.what << ": " << r.out;
        // The C++ runtime usually prints this word when an exception escapes, so finding it would
        // mean a crash and not a reported error.
        EXPECT_EQ(r.out.find("terminate"), std::string::npos) << c.what;
    }
}

TEST_F(Cli, CheckReportsEachProblemAndFailsOnAny) {
    // The faults sit in two different objects and both must show up in one run, so the check may
    // not stop at the first.
    fs::path bad = write(
        "broken_scene.json",
        R"({"name": "x", "objects": [{"name": "A", "behaviours": [{"type": "Nope"}]}, {"name": "B", "colour": 1}]})");
    Result r = runLanerush("check " + bad.string());
    // A scene with problems makes check exit with 1, while run gives 2 for a scene it cannot load.
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("unknown behaviour \"Nope\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("unknown key \"colour\""), std::string::npos) << r.out;
    Result ok = runLanerush("check " + kLevel);
    EXPECT_EQ(ok.status, 0) << ok.out;
}

// The game tolerates a short list (those spawns are skipped), so the check warns and passes.
TEST_F(Cli, AShortTemplateListIsACheckWarningAndTheSceneStillPlays) {
    // The list holds one template where the behaviour draws from two.
    fs::path shortList = write("short_list.json", R"({"name": "short", "objects": [
        {"name": "Spawner", "behaviours": [{"type": "carspawnerenemy", "carsenemy": ["@Car"], "delayTimer": 4}]}],
        "templates": {"Car": {"tag": "enemy"}}})");
    Result r = runLanerush("check " + shortList.string());
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("0 problems, 1 warning"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("carspawnerenemy.carsenemy: holds 1 templates; its draws need 2"),
              std::string::npos)
        << r.out;
    // Passing the check is half of the promise; the same file must also play for 300 frames and
    // exit with 0.
    Result play = runLanerush("run " + shortList.string() + " --frames 300");
    EXPECT_EQ(play.status, 0) << play.out;
}

// A frame time the physics step cap cannot keep up with is named on start; the run goes on.
TEST_F(Cli, AFrameTimeBeyondTheStepCapWarnsOnStart) {
    // The first element spells out std::pair to give the list its type, and the bare braces after
    // it follow. The warning has to start somewhere above 0.15 and no later than 0.25.
    for (auto [dt, warns] : {std::pair{"0.25", true}, {"0.15", false}, {"0.0166667", false}}) {
        Result r = runLanerush("run " + kLevel + " --frames 3 --dt " + dt);
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(r.out.find("warning: --dt") != std::string::npos, warns) << dt << ": " << r.out;
    }
}

TEST_F(Cli, EverySubcommandHasHelpAndBehavioursAreListed) {
    for (const char* sub : {"run", "check", "behaviours", "play"}) {
        Result r = runLanerush(std::string(sub) + " --help");
        EXPECT_EQ(r.status, 0) << sub << ": " << r.out;
    }
    Result list = runLanerush("behaviours");
    EXPECT_EQ(list.status, 0);
    // The two names are samples: a single behaviour and the last of a numbered family.
    EXPECT_NE(list.out.find("UIManager"), std::string::npos);
    EXPECT_NE(list.out.find("refillsd52"), std::string::npos);
}

} // namespace
