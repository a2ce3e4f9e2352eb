// Where the game finds its scenes, art, sounds and module: `--scenes` and $LANERUSH_SCENES
// when asked, the build tree when run from it, the installed folders otherwise (beside the
// executable, under the prefix, then XDG_DATA_DIRS), and never the folder it is started in.
#include <gtest/gtest.h>

#include "command_run.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/data_places.h"
#include "app/frontends.h"

namespace {

namespace fs = std::filesystem;
using lr::DataPlaces;
using lr::test::runCommand;

class DataPlacesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("lanerush-places-" + std::to_string(std::random_device{}()));
        // An installed game (bin/, share/lanerush/), its prefix, two XDG data folders, a build
        // tree with its source tree, and a folder the player starts the game from: each with
        // its own scenes/.
        for (const char* d :
             {"inst/bin", "inst/share/lanerush/scenes", "prefix/lanerush/scenes",
              "xdg1/lanerush/scenes", "xdg2/lanerush/scenes", "build", "src/scenes", "cwd/scenes",
              "cwd/xdg1/lanerush/scenes", "asked/scenes", "env/scenes"})
            fs::create_directories(dir_ / d);
        installed_.exeDir = dir_ / "inst/bin";
        installed_.buildDir = dir_ / "build";
        installed_.sourceDir = dir_ / "src";
        installed_.dataFromBin = "../share/lanerush";
        installed_.installedData = dir_ / "prefix/lanerush";
        installed_.moduleFromBin = "../lib/lanerush";
        installed_.installedModuleDir = dir_ / "prefix/lib/lanerush";
        installed_.xdgDataDirs = (dir_ / "xdg1").string() + ":" + (dir_ / "xdg2").string();
        fromBuild_ = installed_;
        fromBuild_.exeDir = dir_ / "build";
        before_ = fs::current_path();
        fs::current_path(dir_ / "cwd");
    }
    void TearDown() override {
        fs::current_path(before_);
        fs::remove_all(dir_);
    }
    std::vector<fs::path> under(std::initializer_list<const char*> names) const {
        std::vector<fs::path> out;
        for (const char* n : names)
            out.push_back(fs::weakly_canonical(dir_ / n));
        return out;
    }
    fs::path dir_, before_;
    DataPlaces installed_, fromBuild_;
};

TEST_F(DataPlacesTest, SceneFoldersComeInTheirOrderAndNeverFromTheCurrentFolder) {
    struct Case {
        const char* what;
        DataPlaces places;
        std::vector<fs::path> extra;
        std::vector<fs::path> expected;
    };
    DataPlaces withEnv = installed_;
    withEnv.scenesEnv = (dir_ / "env/scenes").string();
    DataPlaces relativeXdg = installed_;
    relativeXdg.xdgDataDirs = "xdg1:" + (dir_ / "xdg2").string() + "::" + (dir_ / "none").string();
    DataPlaces buildWithEnv = fromBuild_;
    buildWithEnv.scenesEnv = (dir_ / "env/scenes").string();
    const Case cases[] = {
        {"installed: beside the executable, the prefix, then XDG_DATA_DIRS",
         installed_,
         {},
         under({"inst/share/lanerush/scenes", "prefix/lanerush/scenes", "xdg1/lanerush/scenes",
                "xdg2/lanerush/scenes"})},
        {"from the build tree: its source tree only", fromBuild_, {}, under({"src/scenes"})},
        {"--scenes, then $LANERUSH_SCENES, come first",
         withEnv,
         {dir_ / "asked/scenes"},
         under({"asked/scenes", "env/scenes", "inst/share/lanerush/scenes",
                "prefix/lanerush/scenes", "xdg1/lanerush/scenes", "xdg2/lanerush/scenes"})},
        {"asked folders first in the build tree too",
         buildWithEnv,
         {dir_ / "asked/scenes"},
         under({"asked/scenes", "env/scenes", "src/scenes"})},
        {"relative, empty and missing XDG entries are skipped",
         relativeXdg,
         {},
         under({"inst/share/lanerush/scenes", "prefix/lanerush/scenes", "xdg2/lanerush/scenes"})},
        {"a folder named twice is searched once",
         installed_,
         {dir_ / "inst/share/lanerush/scenes", dir_ / "inst/bin/../share/lanerush/scenes"},
         under({"inst/share/lanerush/scenes", "prefix/lanerush/scenes", "xdg1/lanerush/scenes",
                "xdg2/lanerush/scenes"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(lr::sceneSearchPath(c.places, c.extra), c.expected);
    }
}

TEST_F(DataPlacesTest, TheModuleIsLookedForInItsInstalledOrBuildFolderOnly) {
    const auto inst = lr::moduleCandidates(installed_, lr::kFrontendModule);
    ASSERT_EQ(inst.size(), 2u);
    EXPECT_EQ(inst[0], dir_ / "inst/lib/lanerush" / lr::kFrontendModule);
    EXPECT_EQ(inst[1], dir_ / "prefix/lib/lanerush" / lr::kFrontendModule);
    const auto build = lr::moduleCandidates(fromBuild_, lr::kFrontendModule);
    ASSERT_EQ(build.size(), 1u);
    EXPECT_EQ(build[0], dir_ / "build" / lr::kFrontendModule);
    for (auto& c : inst)
        EXPECT_TRUE(c.is_absolute()) << c;
}

// The game as a player starts it: from a folder holding a broken scenes/level1.json, which must
// not replace the game's own level 1 unless it is asked for.
TEST_F(DataPlacesTest, AScenesFolderWhereTheGameStartsIsNotUsedUnlessAskedFor) {
    std::ofstream(dir_ / "cwd/scenes/level1.json")
        << R"({"name": "level1", "objects": [{"name": "A", "behaviours": [{"type": "Nope"}]}]})";
    const std::string exe = std::string(LANERUSH_BINARY);
    const std::string cd = "cd " + (dir_ / "cwd").string() + " && ";
    auto own = runCommand(cd + exe + " check level1");
    EXPECT_EQ(own.status, 0) << own.out;
    auto run = runCommand(cd + exe + " run level1 --frames 5");
    EXPECT_EQ(run.status, 0) << run.out;
    auto asked = runCommand(cd + exe + " check --scenes scenes level1");
    EXPECT_EQ(asked.status, 1) << asked.out;
    EXPECT_NE(asked.out.find("unknown behaviour \"Nope\""), std::string::npos) << asked.out;
    auto env = runCommand(cd + "LANERUSH_SCENES=" + (dir_ / "cwd/scenes").string() + " " + exe +
                          " check level1");
    EXPECT_EQ(env.status, 1) << env.out;
}

// A copy of the game laid out as `cmake --install` lays it out, away from the build tree: it
// reads its installed scenes and loads its installed module, and knows nothing of the source.
TEST_F(DataPlacesTest, AnInstalledCopyPlaysFromItsInstalledFiles) {
    const fs::path root = dir_ / "copy";
    const DataPlaces built = DataPlaces::current();
    const fs::path bin = root / "bin";
    const fs::path data = (bin / built.dataFromBin).lexically_normal();
    const fs::path moduleDir = (bin / built.moduleFromBin).lexically_normal();
    fs::create_directories(bin);
    fs::create_directories(data);
    fs::create_directories(moduleDir);
    // Links where the temporary folder allows them: the executable is large.
    for (auto [from, to] :
         {std::pair{fs::path(LANERUSH_BINARY), bin / "lanerush"},
          {built.exeDir / lr::kFrontendModule, moduleDir / lr::kFrontendModule}}) {
        std::error_code ec;
        fs::create_hard_link(from, to, ec);
        if (ec) fs::copy_file(from, to);
    }
    const fs::path source = LANERUSH_SOURCE_DIR;
    fs::copy(source / "scenes", data / "scenes", fs::copy_options::recursive);
    fs::copy(source / "art", data / "art", fs::copy_options::recursive);
    // A scene only the installed copy has.
    std::ofstream(data / "scenes/only_installed.json")
        << R"({"name": "only_installed", "objects": []})";
    const std::string exe = (bin / "lanerush").string();
    const std::string cd = "cd " + (dir_ / "cwd").string() + " && XDG_DATA_DIRS=/nonexistent ";
    auto check = runCommand(cd + exe + " check only_installed level1");
    EXPECT_EQ(check.status, 0) << check.out;
    auto shot = runCommand(cd + exe + " run level1 --frames 3 --screenshot " +
                           (dir_ / "shot.png").string());
    EXPECT_EQ(shot.status, 0) << shot.out;
    EXPECT_TRUE(fs::exists(dir_ / "shot.png"));
    // Without its installed data it has none: the source tree is not its data.
    fs::remove_all(data / "scenes");
    auto none = runCommand(cd + exe + " run level1 --frames 3");
    EXPECT_EQ(none.status, 2) << none.out;
    EXPECT_NE(none.out.find("no scene named \"level1\""), std::string::npos) << none.out;
}

} // namespace
