// The players who do not play, as `lanerush check --play` runs them: through each level's own
// controller they park the car where they were sent and then leave it, or swing it from side
// to side; a slower autopilot acts on what it saw a moment ago.
#include <cmath>
#include <string>

#include "app/autopilot.h"
#include "app/nonplayers.h"
#include "command_run.h"
#include "test_support.h"

namespace lr::test {
namespace {

constexpr double kDt = 1.0 / 60.0;

std::string shipped(int level) {
    return std::string(LANERUSH_SOURCE_DIR) + "/scenes/level" + std::to_string(level) + ".json";
}

struct Parking {
    int level; // the first level of a chapter: finger, drag, stick, axes, screen halves
    float x;
};

class ParkerTest : public GameFixture, public ::testing::WithParamInterface<Parking> {};

// One move, then hands off: the car ends where it was sent and stays there with no input.
TEST_P(ParkerTest, ParksWhereItWasSentAndLeavesTheCarThere) {
    const Parking p = GetParam();
    loadNamed(shipped(p.level));
    LevelPilot hands(game());
    NonPlayer parker = NonPlayer::parker(p.x);
    uint64_t f = 0;
    for (; f < 200; ++f) { // 3.3 s: every controller gets there well within this
        parker.beforeFrame(hands, f, kDt);
        game().frame(kDt);
    }
    const float parked = obj("Player").position().x;
    EXPECT_NEAR(parked, std::clamp(p.x, -2.5f, 2.5f), 0.15f)
        << "level" << p.level << " (" << hands.controllerName() << ")";
    for (; f < 260; ++f) {
        parker.beforeFrame(hands, f, kDt);
        game().frame(kDt);
    }
    EXPECT_NEAR(obj("Player").position().x, parked, 0.05f)
        << "level" << p.level << ": the car moved after the parker let go";
}

INSTANTIATE_TEST_SUITE_P(EveryController, ParkerTest,
                         ::testing::Values(Parking{1, 1.1f}, Parking{1, -2.5f}, Parking{16, 0.0f},
                                           Parking{31, 1.1f}, Parking{31, -2.45f},
                                           Parking{46, -1.1f}, Parking{46, 2.5f}, Parking{61, 1.0f},
                                           Parking{61, -2.25f}));

// The repeated swipe takes the car to both sides of where it started, again and again.
using NonPlayerPattern = GameFixture;

TEST_F(NonPlayerPattern, SwingsTheCarToBothSidesOverAndOver) {
    loadNamed(shipped(1));
    LevelPilot hands(game());
    NonPlayer zigzag = NonPlayer::pattern(1.1f, 0.5f, 0.2f);
    const float start = obj("Player").position().x;
    int leftVisits = 0, rightVisits = 0;
    bool wasLeft = false, wasRight = false;
    for (uint64_t f = 0; f < 300; ++f) {
        zigzag.beforeFrame(hands, f, kDt);
        game().frame(kDt);
        const float x = obj("Player").position().x;
        const bool left = x<start - 0.8f, right = x> start + 0.8f;
        if (left && !wasLeft) ++leftVisits;
        if (right && !wasRight) ++rightVisits;
        wasLeft = left;
        wasRight = right;
    }
    EXPECT_GE(leftVisits, 2);
    EXPECT_GE(rightVisits, 2);
}

// Names as the check's line prints them.
TEST(NonPlayerNames, SayWhatThePlayerDoes) {
    EXPECT_EQ(NonPlayer::idle().name(), "idle");
    EXPECT_EQ(NonPlayer::parker(-1.25f).name(), "parked at x=-1.25");
    EXPECT_EQ(NonPlayer::parker(2.5f).name(), "parked at x=2.50");
    EXPECT_EQ(NonPlayer::pattern(1.1f, 0.5f, 0.2f).name(), "swipes +-1.1");
    EXPECT_EQ(NonPlayer::pattern(0, 1, 0.2f).name(), "swipes wall to wall");
}

// The grid reaches both walls and takes in the edge strips and the gaps between lanes.
TEST(NonPlayerGrid, CoversTheRoadFromWallToWall) {
    const std::vector<float> grid = parkingGrid();
    ASSERT_FALSE(grid.empty());
    EXPECT_FLOAT_EQ(grid.front(), -2.5f);
    EXPECT_FLOAT_EQ(grid.back(), 2.5f);
    for (size_t i = 1; i < grid.size(); ++i)
        EXPECT_LE(grid[i] - grid[i - 1], 0.25f + 1e-5f); // narrower than half a car
}

// Acting late costs: the first level is won at once, but not by a driver a second and a half
// behind the road.
TEST(SlowAutopilot, LosesWhatTheAutopilotWinsWhenItActsTooLate) {
    const PlayResult quick = playLevel(shipped(1), defaultSceneDirs());
    AutopilotOptions late;
    late.reactionDelay = 1.5;
    const PlayResult slow = playLevel(shipped(1), defaultSceneDirs(), late);
    EXPECT_TRUE(quick.won);
    EXPECT_FALSE(slow.won) << "score " << slow.score;
}

// A level that is won by parking fails the check, and its line says which player won. The
// recorded first level is the old one, whose traffic never came between its lanes.
TEST(CheckPlay, FailsALevelThatAParkedCarWins) {
    const std::string scene =
        std::string(LANERUSH_SOURCE_DIR) + "/tests/scenes/recorded_level1.json";
    const CommandResult r =
        runCommand(std::string(LANERUSH_BINARY) + " check --play " + scene + " --jobs 4");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("autopilot won"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("non-players 0 of"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" WON after"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("1 of 1 levels won by the autopilot"), std::string::npos) << r.out;
}

} // namespace
} // namespace lr::test
