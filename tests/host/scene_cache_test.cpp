// Scenes read once and shared between games: a game built from another game's reading of a
// level plays exactly as one that read the file itself, and a reading is never given out for a
// text it was not made from.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/setup.h"
#include "host/dump.h"
#include "host/game.h"
#include "host/scene_cache.h"

namespace lr {
namespace {

namespace fs = std::filesystem;

std::unique_ptr<Game> makeGame(std::shared_ptr<SceneCache> cache,
                               std::vector<fs::path> dirs = {std::string(LANERUSH_SOURCE_DIR) +
                                                             "/scenes"}) {
    GameOptions o;
    o.seed = 7;
    o.memoryPrefs = true;
    o.sceneDirs = std::move(dirs);
    o.sceneCache = std::move(cache);
    return std::make_unique<Game>(gameRegistry(), o);
}

/// Plays `frames` frames with a drag across the screen now and then, and dumps the state.
nlohmann::json played(Game& game, int frames) {
    for (int f = 1; f <= frames; ++f) {
        const float x = 540 + 300 * float((f / 40) % 3) - 300;
        if (f % 40 == 1) game.input().touchDown(0, {540, 400});
        if (f % 40 > 1 && f % 40 < 20) game.input().touchMove(0, {x, 400});
        if (f % 40 == 20) game.input().touchUp(0, {x, 400});
        game.frame(1.0 / 60.0);
    }
    return dumpState(game);
}

TEST(SceneCache, AGameBuiltFromAKeptReadingPlaysAsOneThatReadTheFile) {
    // A level of each steering, a rail level and the splash, which goes on to the menus.
    for (const char* scene :
         {"level1", "level35", "level50", "level65", "level80", "level100", "splash"}) {
        SCOPED_TRACE(scene);
        auto cache = std::make_shared<SceneCache>();
        std::string error;
        auto first = makeGame(cache);
        ASSERT_TRUE(first->loadScene(scene, &error)) << error;
        EXPECT_EQ(cache->size(), 1u);
        auto kept = makeGame(cache);
        ASSERT_TRUE(kept->loadScene(scene, &error)) << error;
        auto alone = makeGame(nullptr);
        ASSERT_TRUE(alone->loadScene(scene, &error)) << error;
        const nlohmann::json fromKept = played(*kept, 300);
        EXPECT_EQ(fromKept, played(*alone, 300));
        EXPECT_EQ(fromKept, played(*first, 300));
    }
}

class SceneCacheFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("lanerush-scene-cache-" +
                std::to_string(::testing::UnitTest::GetInstance()->current_test_info()->line()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    void write(const std::string& text) { std::ofstream(dir_ / "probe.json") << text; }
    fs::path dir_;
};

TEST_F(SceneCacheFiles, AChangedFileIsReadAgain) {
    auto cache = std::make_shared<SceneCache>();
    std::string error;
    write(R"({"name": "first", "objects": [{"name": "A"}]})");
    auto game = makeGame(cache, {dir_});
    ASSERT_TRUE(game->loadScene("probe", &error)) << error;
    EXPECT_EQ(game->sceneName(), "first");
    write(R"({"name": "second", "objects": [{"name": "B"}]})");
    auto other = makeGame(cache, {dir_});
    ASSERT_TRUE(other->loadScene("probe", &error)) << error;
    EXPECT_EQ(other->sceneName(), "second");
    EXPECT_TRUE(other->find("B"));
    EXPECT_FALSE(other->find("A"));
    EXPECT_EQ(cache->size(), 1u);
}

TEST_F(SceneCacheFiles, AFaultyFileIsRefusedEveryTimeAndNotKept) {
    auto cache = std::make_shared<SceneCache>();
    write(R"({"name": "bad", "objects": [{"name": "A", "behaviours": [{"type": "Nothing"}]}]})");
    for (int i = 0; i < 2; ++i) {
        auto game = makeGame(cache, {dir_});
        std::string error;
        EXPECT_FALSE(game->loadScene("probe", &error));
        EXPECT_NE(error.find("unknown behaviour \"Nothing\""), std::string::npos) << error;
    }
    EXPECT_EQ(cache->size(), 0u);
}

} // namespace
} // namespace lr
