// The executable and its SDL module: a headless run and the behaviour list load no window,
// drawing or sound library; the commands that draw (and `check`, which reads the pictures)
// load the module from the executable's own folder, and without it say so in one line and
// stop with status 2, whatever the current folder or the library path hold.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "command_run.h"

namespace {

namespace fs = std::filesystem;
using lr::test::runCommand;

const std::string kLevel = std::string(LANERUSH_SOURCE_DIR) + "/tests/scenes/level7.json";

class Frontends : public ::testing::Test {
  protected:
    void SetUp() override {
        // Beside the executable, so that a hard link to it can be made.
        dir_ = fs::path(LANERUSH_BINARY).parent_path() /
               ("frontends-test-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
};

bool loads(const std::string& out, const std::string& library) {
    return out.find("file=" + library) != std::string::npos;
}

TEST_F(Frontends, OnlyTheCommandsThatDrawLoadTheWindowAndSoundLibraries) {
    const std::string shot = (dir_ / "shot.png").string();
    struct Case {
        std::string args;
        bool draws;
    };
    const Case cases[] = {
        {"run " + kLevel + " --frames 30 --dump -", false},
        {"run level1 --frames 1", false},
        {"behaviours", false},
        {"run " + kLevel + " --frames 3 --screenshot " + shot, true},
        {"check " + kLevel, true}, // the contrast of texts reads the pictures
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        auto r = runCommand("LD_DEBUG=files " + std::string(LANERUSH_BINARY) + " " + c.args);
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(loads(r.out, "libSDL2"), c.draws);
        EXPECT_EQ(loads(r.out, "libSDL2_mixer"), c.draws);
        EXPECT_EQ(r.out.find("lanerush_sdl.so") != std::string::npos, c.draws);
    }
    EXPECT_TRUE(fs::exists(shot));
}

TEST_F(Frontends, WithoutItsModuleADrawingCommandSaysSoInOneLineAndStops) {
    // The executable alone in a folder, away from its build tree, so installed; a copy of the
    // module beside it, in the current folder and on the library path, where it must not be
    // taken from (its installed folder is lib/lanerush/ or so, under the executable's parent).
    fs::create_directories(dir_ / "bin");
    fs::create_directories(dir_ / "here");
    const fs::path exe = dir_ / "bin" / "lanerush";
    std::error_code ec;
    fs::create_hard_link(LANERUSH_BINARY, exe, ec);
    if (ec) fs::copy_file(LANERUSH_BINARY, exe);
    const fs::path module = fs::path(LANERUSH_BINARY).parent_path() / "lanerush_sdl.so";
    ASSERT_TRUE(fs::exists(module));
    fs::copy_file(module, dir_ / "here" / "lanerush_sdl.so");
    fs::copy_file(module, dir_ / "bin" / "lanerush_sdl.so");
    const std::string here = (dir_ / "here").string();
    const std::string run = "cd " + here + " && LD_LIBRARY_PATH=" + here + " " + exe.string() + " ";

    struct Case {
        std::string args, command;
    };
    const Case cases[] = {
        {"play", "play"},
        {"run " + kLevel + " --frames 2 --screenshot shot.png", "run"},
        {"check " + kLevel, "check"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        auto r = runCommand(run + c.args);
        EXPECT_EQ(r.status, 2) << r.out;
        const std::string says =
            "lanerush " + c.command +
            ": the window, drawing and sound module cannot be loaded: " + dir_.string() + "/";
        EXPECT_TRUE(r.out.starts_with(says)) << r.out;
        EXPECT_NE(r.out.find("/lanerush/lanerush_sdl.so"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find(here), std::string::npos) << r.out;
        ASSERT_FALSE(r.out.empty());
        EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << "one line: " << r.out;
    }
    EXPECT_FALSE(fs::exists(dir_ / "here" / "shot.png"));
    // What does not draw runs as before.
    auto r = runCommand(run + "run " + kLevel + " --frames 30 --dump -");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("\"frame\""), std::string::npos) << r.out;
}

} // namespace
