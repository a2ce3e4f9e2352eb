// Scene files on their own: which names a rule may load, the first switch asked for in a frame,
// and the failure kept for the frontend.
#include <gtest/gtest.h>

#include "host/log.h"
#include "host/scene_files.h"

namespace lr {
namespace {

TEST(SceneSwitch, ARuleMayNameASceneButNotAPath) {
    struct Case {
        const char* name;
        bool isName;
    };
    for (const Case& c : {Case{"level1", true}, Case{"Menu Main", true}, Case{"", false},
                          Case{"levels/level1", false}, Case{"level1.json", false},
                          Case{"../secret", false}, Case{"/etc/passwd", false}})
        EXPECT_EQ(SceneFiles::isSceneName(c.name), c.isName) << '"' << c.name << '"';
}

TEST(SceneSwitch, TheFirstSwitchAskedForWinsAndALaterOneIsLogged) {
    Log log;
    std::vector<std::filesystem::path> dirs;
    SceneFiles files(dirs, log);
    files.request("level2");
    files.request("level2"); // the same again says nothing
    files.request("menu");
    EXPECT_EQ(files.takeRequest(), std::optional<std::string>("level2"));
    EXPECT_EQ(files.takeRequest(), std::nullopt);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("scene load of menu ignored: level2"), std::string::npos);
}

TEST(SceneSwitch, AFailedSwitchKeepsItsFirstLineAndCounts) {
    Log log;
    std::vector<std::filesystem::path> dirs;
    SceneFiles files(dirs, log);
    std::filesystem::path file;
    std::string text, error;
    EXPECT_FALSE(files.read("nowhere", file, text, &error));
    files.failed(error + "\nsecond line");
    files.failed("a.json: bad\nmore");
    EXPECT_EQ(files.lastFailure(), "scene load failed: a.json: bad");
    EXPECT_EQ(files.failures(), 2u);
}

} // namespace
} // namespace lr
