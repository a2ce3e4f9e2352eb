// The random switch (hold66), the random shooter (holdppp2) and the shooter car
// (CarControllershooting2), driven in a headless game with a seeded generator. Frames of
// 0.25 s keep the countdowns exact.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <vector>

#include "host/random.h"
#include "player/timed_shots.h"
#include "test_support.h"

namespace lr {
namespace {

using nlohmann::json;

// A quarter is exact in binary, so repeated subtraction from timers such as 1 or 6 reaches zero on
// a definite frame, without drift.
constexpr double kQuarter = 0.25;

json shotTemplate() { return {{"sprite", {{"size", {0.2, 0.2}}}}}; }

class ControlTimedShots : public test::GameFixture {
  protected:
    void loadSwitch(float timer) {
        json sw = {{"name", "Switch"},
                   {"behaviours", json::array({{{"type", "hold66"},
                                                {"swipe", "Swipe"},
                                                {"TouchMe", "TouchMe"},
                                                {"Timer", timer}}})}};
        load({{"name", "switch"},
              {"objects", json::array({sw, {{"name", "Swipe"}}, {{"name", "TouchMe"}}})}});
    }
    void loadShooter(const std::string& type, json extra = json::object()) {
        json b = {{"type", type}, {"z", "@Shot"}};
        // update overwrites keys that are already there, so extra can add a Timer or replace the
        // template reference in z. The shooter is moved, turned and scaled so that a shot placed
        // in world space would end up visibly elsewhere than one placed in its frame.
        b.update(extra);
        json shooter = {{"name", "Shooter"},
                        {"position", {2, 3, 0}},
                        {"rotation", 90},
                        {"scale", 2},
                        {"behaviours", json::array({b})}};
        load({{"name", "shooter"},
              {"objects", json::array({shooter})},
              {"templates", {{"Shot", shotTemplate()}}}});
    }
    SceneObject swipeObj() { return obj("Swipe"); }
    SceneObject touchMe() { return obj("TouchMe"); }
    // hold66 never leaves both objects on, so switching both on before a frame shows whether
    // the frame drew.
    bool frameDraws(double dt = kQuarter) {
        swipeObj().setActive(true);
        touchMe().setActive(true);
        run(1, dt);
        return !(swipeObj().activeSelf() && touchMe().activeSelf());
    }
    // Frames are numbered from 1 at the call, not from the start of the scene, so a result of {3}
    // means the third frame from here.
    std::vector<int> drawFrames(int frames) {
        std::vector<int> out;
        for (int f = 1; f <= frames; ++f)
            if (frameDraws()) out.push_back(f);
        return out;
    }
    // Fired copies become children of the shooter, which starts with none, so the child count is
    // the number of shots.
    size_t shots() { return obj("Shooter").childCount(); }
};

// ---------------------------------------------------------------- hold66

struct DrawTimingCase {
    float timer;
    std::vector<int> frames; // frames of 0.25 s that draw, out of 12
};

class ControlSwitchTiming : public ControlTimedShots,
                            public ::testing::WithParamInterface<DrawTimingCase> {};

TEST_P(ControlSwitchTiming, DrawsOnTheFirstFrameAndThenEveryTimer) {
    loadSwitch(GetParam().timer);
    EXPECT_EQ(drawFrames(12), GetParam().frames);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ControlSwitchTiming,
    ::testing::Values(DrawTimingCase{1, {1, 5, 9}}, DrawTimingCase{0.5f, {1, 3, 5, 7, 9, 11}},
                      // rounded up to whole frames
                      DrawTimingCase{0.6f, {1, 4, 7, 10}}, DrawTimingCase{6, {1}},
                      DrawTimingCase{0.1f, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}}));

TEST_F(ControlTimedShots, SwitchOutcomesFollowTheDrawWithTheirProbabilities) {
    loadSwitch(0.01f); // shorter than a frame: one draw every frame
    // x -> (swipe on, TouchMe on)
    const std::array<std::pair<bool, bool>, 10> outcome = {{{false, false},
                                                            {false, false},
                                                            {false, true},
                                                            {true, false},
                                                            {true, false},
                                                            {false, true},
                                                            {true, false},
                                                            {true, false},
                                                            {false, false},
                                                            {false, true}}};
    // Over this many draws the standard deviation of a 1 in 8 share is about 0.004 and that of a 3
    // in 8 share about 0.005, so the tolerances below leave more than five deviations of room.
    constexpr int kDraws = 8000;
    std::array<int, 10> seen{};
    int touchMeOnly = 0, swipeOnly = 0, neither = 0;
    for (int i = 0; i < kDraws; ++i) {
        run(1, 0.02);
        const int x = beh<hold66>("Switch")->x;
        ASSERT_GE(x, 2);
        ASSERT_LE(x, 9);
        ++seen[static_cast<size_t>(x)];
        const bool s = swipeObj().activeSelf(), t = touchMe().activeSelf();
        // The table is indexed by x itself. Draws run from 2 to 9, so its first two rows are
        // padding and are not reached.
        ASSERT_EQ(std::make_pair(s, t), outcome[static_cast<size_t>(x)]) << "x = " << x;
        touchMeOnly += !s && t;
        swipeOnly += s && !t;
        neither += !s && !t;
    }
    for (int x = 2; x <= 9; ++x)
        EXPECT_NEAR(seen[static_cast<size_t>(x)] / double(kDraws), 0.125, 0.02);
    // From the table, 2, 5 and 9 leave TouchMe on alone, 3, 4, 6 and 7 leave swipe on alone, and 8
    // switches both off.
    EXPECT_NEAR(touchMeOnly / double(kDraws), 3.0 / 8, 0.03);
    EXPECT_NEAR(swipeOnly / double(kDraws), 4.0 / 8, 0.03);
    EXPECT_NEAR(neither / double(kDraws), 1.0 / 8, 0.03);
}

TEST_F(ControlTimedShots, ALongFrameDrawsOnceAndDropsTheOvershoot) {
    loadSwitch(6);
    ASSERT_TRUE(frameDraws());
    EXPECT_TRUE(frameDraws(20));
    // A full Timer from the long frame: 24 frames of 0.25 s.
    const std::vector<int> next = drawFrames(24);
    // The 20 s frame passes the 6 s wait by 14 s. If that excess were kept, the next draw would be
    // due at once; instead a fresh wait of 6 / 0.25 = 24 frames begins.
    EXPECT_EQ(next, std::vector<int>{24});
}

TEST_F(ControlTimedShots, AtTimeScaleZeroTheCountdownStandsAndThenResumes) {
    loadSwitch(1);
    ASSERT_TRUE(frameDraws());
    ASSERT_FALSE(frameDraws()); // 0.75 s left
    game().setTimeScale(0);
    EXPECT_TRUE(drawFrames(40).empty());
    game().setTimeScale(1);
    // The 0.75 s left over from before the halt runs down to 0.5, 0.25 and 0, so the third frame
    // draws. The 40 halted frames would have been 10 s at normal speed.
    EXPECT_EQ(drawFrames(4), std::vector<int>{3});
}

TEST_F(ControlTimedShots, FirebulletRestartsTheWaitAndSwitchesNothing) {
    loadSwitch(1);
    ASSERT_TRUE(frameDraws());
    ASSERT_FALSE(frameDraws());
    ASSERT_FALSE(frameDraws()); // 0.5 s left: without the call, frame 5 would draw
    game().queueOperation(obj("Switch"), "hold66", "firebullet");
    EXPECT_FALSE(frameDraws());
    // The call sets the wait back to 1 s and its own frame takes off 0.25, so three more frames
    // are needed. Without the reset the first of these would draw.
    EXPECT_EQ(drawFrames(4), std::vector<int>{3});
}

TEST_F(ControlTimedShots, SwitchWithoutItsObjectsOnlyCountsDown) {
    load({{"name", "switch"},
          {"objects",
           json::array({{{"name", "Switch"},
                         {"behaviours", json::array({{{"type", "hold66"}, {"Timer", 1}}})}}})}});
    run(9, kQuarter);
    // A value of 2 or more is one that the draw can produce, so the number is still drawn when
    // there are no objects to switch.
    EXPECT_GE(beh<hold66>("Switch")->x, 2);
}

// ---------------------------------------------------------------- holdppp2

TEST_F(ControlTimedShots, ShooterFiresOnThreeDrawsInEight) {
    loadShooter("holdppp2", {{"Timer", 0.01}});
    constexpr int kDraws = 4000;
    int fired = 0;
    for (int i = 0; i < kDraws; ++i) {
        // The count is taken on both sides of a single frame, which ties the added shot to the x
        // drawn in that frame.
        const size_t before = shots();
        run(1, 0.02);
        const int x = beh<holdppp2>("Shooter")->x;
        const size_t added = shots() - before;
        ASSERT_EQ(added, (x == 3 || x == 6 || x == 7) ? 1u : 0u) << "x = " << x;
        fired += static_cast<int>(added);
    }
    EXPECT_NEAR(fired / double(kDraws), 3.0 / 8, 0.03);
}

// With the default Timer of 11 the draws come at 0, 11 and 22 s: the host generator gives
// exactly the draws a generator with the same seed gives for three draws in [2, 10).
TEST_F(ControlTimedShots, ShooterDrawsEveryElevenSeconds) {
    makeGame(7);
    loadShooter("holdppp2");
    // A second generator with the game's seed stays in step with it as long as both are asked for
    // the same ranges in the same order.
    Random same(7);
    std::vector<int> expected;
    for (int i = 0; i < 3; ++i)
        expected.push_back(same.range(2, 10));
    std::vector<int> drawn;
    for (int f = 1; f <= 100; ++f) { // 25 s
        run(1, kQuarter);
        // A wait of 11 s is 44 frames, so the draws fall on frames 1, 45 and 89. The next would
        // come on frame 133, after the loop has ended.
        if (f == 1 || f == 45 || f == 89) drawn.push_back(beh<holdppp2>("Shooter")->x);
    }
    EXPECT_EQ(drawn, expected);
    // Comparing one more number from each generator proves that the game used exactly three: an
    // extra draw anywhere in the scene would have shifted its sequence.
    EXPECT_EQ(game().random().range(0, 1 << 30), same.range(0, 1 << 30));
    int firing = 0;
    for (int x : expected)
        firing += (x == 3 || x == 6 || x == 7) ? 1 : 0;
    EXPECT_EQ(shots(), static_cast<size_t>(firing));
}

TEST_F(ControlTimedShots, ShooterFirebulletFiresNothing) {
    loadShooter("holdppp2", {{"Timer", 1}});
    run(1, kQuarter);
    // The first frame draws and may fire, so the count is taken after it. From then on each call
    // restarts the 1 s wait before it can run out; left alone, it would end every fourth frame.
    const size_t before = shots();
    for (int i = 0; i < 50; ++i) {
        game().queueOperation(obj("Shooter"), "holdppp2", "firebullet");
        run(1, kQuarter);
    }
    EXPECT_EQ(shots(), before);
}

// ---------------------------------------------------------------- placement of the shots

struct PlacementCase {
    const char* type;
    json extra;
    vec3 localScale;
    vec3 localPosition;
    // The local position is scaled, turned and then moved. For holdppp2, (-1, 0.6) becomes (-2,
    // 1.2), then (-1.2, -2) after 90 degrees, then (0.8, 1). For the car, (6.3, 0) becomes (12.6,
    // 0), (0, 12.6) and (2, 15.6).
    vec3 world; // shooter at (2, 3), turned 90 degrees, scale 2
    float worldScale;
};

class ControlShotPlacement : public ControlTimedShots,
                             public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(ControlShotPlacement, TheCopyHangsUnderTheShooterInItsFrame) {
    const PlacementCase& c = GetParam();
    loadShooter(c.type, c.extra);
    const bool onRequest = std::string(c.type) == "CarControllershooting2";
    // holdppp2 fires by chance, so the loop waits for its first shot and stops there; the car
    // fires when asked and needs the operation queued before the frame.
    for (int i = 0; i < 200 && shots() == 0; ++i) {
        if (onRequest) game().queueOperation(obj("Shooter"), c.type, "play");
        run(1, 0.02);
    }
    // This has to end the test on failure, because child(0) below needs a child to exist.
    ASSERT_GT(shots(), 0u);
    SceneObject shot = obj("Shooter").child(0);
    EXPECT_EQ(shot.localScale(), c.localScale);
    EXPECT_NEAR(glm::length(shot.localPosition() - c.localPosition), 0, 1e-5);
    EXPECT_NEAR(glm::length(shot.position() - c.world), 0, 1e-4);
    EXPECT_NEAR(shot.lossyScale().x, c.worldScale, 1e-5);
    // Carried along by the shooter.
    obj("Shooter").setPosition({12, 3, 0});
    EXPECT_NEAR(glm::length(shot.position() - (c.world + vec3(10, 0, 0))), 0, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ControlShotPlacement,
    ::testing::Values(
        PlacementCase{"holdppp2", {{"Timer", 0.01}}, {1, 1, 1}, {-1, 0.6f, 0}, {0.8f, 1, 0}, 2},
        PlacementCase{
            "CarControllershooting2", json::object(), {3, 3, 3}, {6.3f, 0, 0}, {2, 15.6f, 0}, 6}));

// ---------------------------------------------------------------- CarControllershooting2

struct FireCase {
    std::vector<const char*> operations; // queued before the one frame
    bool keyZ;
    size_t shots;
};

class ControlShooterCar : public ControlTimedShots,
                          public ::testing::WithParamInterface<FireCase> {};

// A later play2 withdraws a pending play, while a play after play2 stands, so the order of the
// queue matters. Several plays merge into one shot, as do a play and the key. The key is a
// separate trigger: play2 does not cancel it.
TEST_P(ControlShooterCar, FiresAtMostOneShotAFrame) {
    const FireCase& c = GetParam();
    loadShooter("CarControllershooting2");
    for (const char* op : c.operations)
        game().queueOperation(obj("Shooter"), "CarControllershooting2", op);
    if (c.keyZ) game().input().pressKey("z");
    run(1, 0.02);
    EXPECT_EQ(shots(), c.shots);
    run(3, 0.02); // nothing left over for later frames, even with the key still held
    EXPECT_EQ(shots(), c.shots);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ControlShooterCar,
    ::testing::Values(FireCase{{"play", "play", "play"}, false, 1}, FireCase{{"play"}, false, 1},
                      FireCase{{"play", "play2"}, false, 0}, FireCase{{"play2", "play"}, false, 1},
                      FireCase{{}, true, 1}, FireCase{{"play"}, true, 1},
                      FireCase{{"play", "play2"}, true, 1}, FireCase{{}, false, 0}));

TEST_F(ControlTimedShots, ShooterCarFiresOncePerPressOfZ) {
    loadShooter("CarControllershooting2");
    for (int press = 1; press <= 3; ++press) {
        game().input().pressKey("z");
        run(2, 0.02);
        game().input().releaseKey("z");
        // The frame with the key up separates the presses, so the next pressKey counts as a new
        // one. Holding it for two frames before that adds no second shot.
        run(1, 0.02);
        EXPECT_EQ(shots(), static_cast<size_t>(press));
    }
}

TEST_F(ControlTimedShots, ShooterCarWithoutATemplateFiresNothing) {
    load({{"name", "shooter"},
          {"objects",
           json::array({{{"name", "Shooter"},
                         {"behaviours", json::array({{{"type", "CarControllershooting2"}}})}}})}});
    game().queueOperation(obj("Shooter"), "CarControllershooting2", "play");
    run(3, 0.02);
    EXPECT_EQ(obj("Shooter").childCount(), 0u);
}

} // namespace
} // namespace lr
