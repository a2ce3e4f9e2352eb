// The 105 level scenes: each is wired as its own level (keys, result panels, the player's
// car), each is won by the autopilot, playing through the input a player has, and each is
// lost by a player who does nothing.
#include <string>

#include "app/autopilot.h"
#include "app/setup.h"
#include "core/level_score.h"
#include "core/scene_flow.h"
#include "test_support.h"
#include "world/contact_rules.h"

namespace lr::test {
namespace {

class LevelScene : public GameFixture, public ::testing::WithParamInterface<int> {
  protected:
    static std::string name(int n) { return "level" + std::to_string(n); }
    /// The game's own scene file (this folder holds small test scenes of the same names).
    static std::string file(int n) {
        return std::string(LANERUSH_SOURCE_DIR) + "/scenes/" + name(n) + ".json";
    }
    UIManager* referee() { return beh<UIManager>("HUD"); }
};

TEST_P(LevelScene, CarriesItsOwnKeysPanelsAndCar) {
    const int n = GetParam();
    loadNamed(file(n));
    run(1);
    UIManager* u = referee();
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->thislevel, name(n));
    EXPECT_EQ(u->nextlevel, name(n < 105 ? n + 1 : 105));
    auto* controller = beh<levels_controller>("LevelsController");
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->nextlevel, u->nextlevel);
    for (const char* panel : {"HUD/Winner", "HUD/GameOver"}) {
        auto* flow = beh<mainorrestlevel>(panel);
        ASSERT_NE(flow, nullptr) << panel;
        EXPECT_EQ(flow->thislevel, name(n)) << panel;
        EXPECT_FALSE(obj(panel).activeSelf()) << panel;
    }
    EXPECT_EQ(obj("Player").tag(), "Buzz");
    EXPECT_NE(beh<emtiaz>("Player"), nullptr);
    EXPECT_EQ(obj("EndLine").tag(), "End");
    EXPECT_EQ(game().shared<UIManagerState>().leadernumber.get(), u->heart);
    EXPECT_GT(u->heart, 0);
    // The engine hums from the start, and every event of the round has its sound.
    const std::vector<std::pair<std::string, std::string>> sounds = {{"Player/Engine", "engine"},
                                                                     {"Player/Bomb", "crash"},
                                                                     {"HUD/Winner", "win"},
                                                                     {"HUD/GameOver", "lose"},
                                                                     {"HUD/Winner/Star1", "star"}};
    for (auto& [path, clip] : sounds) {
        Sound* s = obj(path).sound();
        ASSERT_NE(s, nullptr) << path;
        EXPECT_EQ(s->clip, clip) << path;
    }
    EXPECT_TRUE(obj("Player/Engine").sound()->loop);
    EXPECT_TRUE(obj("Player/Engine").sound()->followsPlay) << "silent under the panels";
    EXPECT_TRUE(obj("Player/Engine").activeInHierarchy());
}

// The autopilot plans every move ahead, which under the sanitizers costs some twenty times a
// release build's time (about a minute a level). The release build plays all 105 levels; the
// sanitizer build plays the first and last level of each chapter, so every controller and
// every kind of hazard still runs under the memory checks.
[[maybe_unused]] bool playedUnderSanitizers(int n) { return n % 15 == 1 || n % 15 == 0; }

TEST_P(LevelScene, IsWonByTheAutopilot) {
    const int n = GetParam();
#if defined(__SANITIZE_ADDRESS__)
    if (!playedUnderSanitizers(n))
        GTEST_SKIP() << "played by the release build; the sanitizer build plays levels 1, 15, "
                        "16, 30, … of each chapter";
#endif
    const PlayResult r = playLevel(file(n), defaultSceneDirs());
    EXPECT_TRUE(r.won) << name(n) << " lost with " << r.score << " after " << r.frames
                       << " frames (" << r.controller << ")";
    EXPECT_GE(r.stars, 1);
}

// A player who never touches the screen meets the traffic in the starting lane and loses.
TEST_P(LevelScene, IsLostByAnIdlePlayer) {
    const int n = GetParam();
    AutopilotOptions idle;
    idle.idle = true;
    const PlayResult r = playLevel(file(n), defaultSceneDirs(), idle);
    EXPECT_FALSE(r.won) << name(n) << " won with no input, " << r.stars << " stars, score "
                        << r.score;
    EXPECT_LT(r.frames, idle.maxFrames) << name(n) << " never ended";
}

INSTANTIATE_TEST_SUITE_P(AllLevels, LevelScene, ::testing::Range(1, 106));

// The same seed plays the same game: the autopilot is part of the deterministic run.
TEST(LevelAutopilot, PlaysTheSameLevelTheSameWay) {
    const PlayResult a =
        playLevel(std::string(LANERUSH_SOURCE_DIR) + "/scenes/level3.json", defaultSceneDirs());
    const PlayResult b =
        playLevel(std::string(LANERUSH_SOURCE_DIR) + "/scenes/level3.json", defaultSceneDirs());
    EXPECT_EQ(a.frames, b.frames);
    EXPECT_EQ(a.score, b.score);
    EXPECT_EQ(a.won, b.won);
}

} // namespace
} // namespace lr::test
