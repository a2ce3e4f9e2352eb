// The two-picture parallax, the scrolling texture and the spinning object.
#include <gtest/gtest.h>

#include "menus/menu_state.h"
#include "player/effects.h"
#include "test_support.h"

namespace lr {
namespace {

using nlohmann::json;

json vecJson(vec3 v) { return json::array({v.x, v.y, v.z}); }

// Two pictures under a background object, scrolling down by 0.5 a frame from wherever they
// are placed and starting again at y 10 once at or below y -10.
json parallaxScene(vec3 pic1, vec3 pic2) {
    json scroller = {{"type", "parallax"}, {"pic1", "Back/Pic1"}, {"pic2", "Back/Pic2"},
                     {"s", -0.5},          {"avalie", 10},        {"distanceY", -10}};
    // The parent sits at y 100, so only local heights fit the limits: a picture at local -10 is at
    // world 90 and would not restart if world height were compared.
    json back = {{"name", "Back"},
                 {"position", {0, 100, 0}},
                 {"behaviours", json::array({scroller})},
                 {"children", json::array({{{"name", "Pic1"}, {"position", vecJson(pic1)}},
                                           {{"name", "Pic2"}, {"position", vecJson(pic2)}}})}};
    return {{"name", "parallax"}, {"objects", json::array({back})}};
}

const vec3 kRestart{0, 10, 0};
// A restart also sets this fixed scale in place of the picture's own.
const vec3 kRestartScale{57, 90, 0};

struct ScrollCase {
    float startY;
    float dt;
    bool restarts;
};

class ParallaxScroll : public test::GameFixture,
                       public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(ParallaxScroll, StepsAboveTheThresholdAndRestartsAtOrBelowIt) {
    const ScrollCase c = GetParam();
    load(parallaxScene({3, c.startY, 2}, {0, 4, 0}));
    run(1, c.dt);

    SceneObject pic1 = obj("Back/Pic1");
    EXPECT_EQ(pic1.localPosition(), c.restarts ? kRestart : vec3(3, c.startY - 0.5f, 2));
    EXPECT_EQ(pic1.localScale(), c.restarts ? kRestartScale : vec3(1, 1, 1));
    // The other picture takes its own step on the same frame.
    EXPECT_EQ(obj("Back/Pic2").localPosition(), vec3(0, 3.5f, 0));
}

INSTANTIATE_TEST_SUITE_P(Heights, ParallaxScroll,
                         ::testing::Values(ScrollCase{-10, 1.0f / 60, true},
                                           ScrollCase{-9.75f, 1.0f / 60, false},
                                           ScrollCase{-30, 1.0f / 60, true},
                                           ScrollCase{6, 1.0f / 60, false},
                                           // The step does not depend on the frame's length.
                                           ScrollCase{6, 0.5f, false}));

class ParallaxTest : public test::GameFixture {};

TEST_F(ParallaxTest, TheTwoPicturesTakeTurns) {
    load(parallaxScene({0, 10, 0}, {0, 0, 0}));
    SceneObject pic1 = obj("Back/Pic1"), pic2 = obj("Back/Pic2");
    // Twenty steps of 0.5 take pic2 from 0 to -10 and pic1 from 10 to 0. Halves are exact in
    // binary floats, so exact comparison works.
    run(20); // pic2 reaches -10
    EXPECT_EQ(pic2.localPosition(), vec3(0, -10, 0));
    run(1); // ... and starts again at the top while pic1 goes on down
    EXPECT_EQ(pic2.localPosition(), kRestart);
    EXPECT_EQ(pic1.localPosition(), vec3(0, -0.5f, 0));
}

// Pic1 starts on the threshold, so the pause has to hold back a restart as well as Pic2's step.
TEST_F(ParallaxTest, StandsStillWhileMenu3IsPaused) {
    load(parallaxScene({0, -10, 0}, {0, 4, 0}));
    game().shared<menu3State>().lss = true;
    run(30);
    EXPECT_EQ(obj("Back/Pic1").localPosition(), vec3(0, -10, 0));
    EXPECT_EQ(obj("Back/Pic1").localScale(), vec3(1, 1, 1));
    EXPECT_EQ(obj("Back/Pic2").localPosition(), vec3(0, 4, 0));

    game().shared<menu3State>().lss = false;
    // Only one step follows the pause: the 30 halted frames are not made up, or Pic2 would drop by
    // 15 more.
    run();
    EXPECT_EQ(obj("Back/Pic1").localPosition(), kRestart);
    EXPECT_EQ(obj("Back/Pic2").localPosition(), vec3(0, 3.5f, 0));
}

struct TrackCase {
    int frames;
    double dt;
    float speed;
    // Equals frames * dt * speed, as in 8 * 0.25 * 0.5 = 1.
    float offsetY;
};

class TrackMove : public test::GameFixture, public ::testing::WithParamInterface<TrackCase> {};

// The offset is set from the clock and not added to the loaded 0.7, and x goes to 0. It counts
// from clock 0, as a single 2 s frame already gives 1, and it is not wrapped into 0 to 1: speed -2
// gives -2 after a second. Other checks that a neighbouring sprite keeps its own offset.
TEST_P(TrackMove, OffsetIsTheGameClockTimesTheSpeed) {
    const TrackCase c = GetParam();
    json road = {{"name", "Road"},
                 {"sprite", {{"textureOffset", {0.3, 0.7}}}},
                 {"behaviours", json::array({{{"type", "trackmove"}, {"speed", c.speed}}})}};
    json other = {{"name", "Other"}, {"sprite", {{"textureOffset", {0.3, 0.7}}}}};
    load(json{{"name", "road"}, {"objects", json::array({road, other})}});
    run(c.frames, c.dt);
    EXPECT_EQ(obj("Road").sprite()->textureOffset, vec2(0, c.offsetY));
    EXPECT_EQ(obj("Other").sprite()->textureOffset, vec2(0.3f, 0.7f));
}

INSTANTIATE_TEST_SUITE_P(Clocks, TrackMove,
                         ::testing::Values(TrackCase{8, 0.25, 0.5f, 1.0f},
                                           TrackCase{1, 2.0, 0.5f, 1.0f},
                                           TrackCase{4, 0.25, -2, -2.0f}, TrackCase{1, 0.5, 0, 0}));

class TrackMoveTest : public test::GameFixture {};

TEST_F(TrackMoveTest, TheOffsetStandsStillWithTheClock) {
    json road = {{"name", "Road"},
                 {"sprite", json::object()},
                 {"behaviours", json::array({{{"type", "trackmove"}, {"speed", 0.5}}})}};
    load(json{{"name", "road"}, {"objects", json::array({road})}});
    run(4, 0.25);
    game().setTimeScale(0);
    // Another 2.5 s would bring the offset to 1.75 if the pause did not hold the clock.
    run(10, 0.25);
    EXPECT_EQ(obj("Road").sprite()->textureOffset, vec2(0, 0.5f));
}

class RotaRatecs : public test::GameFixture {
  protected:
    void loadSpinner() {
        load(json{{"name", "spin"},
                  {"objects", json::array({{{"name", "Wheel"},
                                            {"rotation", 10},
                                            {"behaviours", json::array({{{"type", "rotaratecs"},
                                                                         {"turn", 90}}})}}})}});
    }
    // The angles expected below lie between 10 and 145, so no check depends on how a full turn
    // wraps.
    float angle() { return angleZ(obj("Wheel").rotation()); }
};

// At 90 degrees a second, 60 frames of 1/60 s turn the wheel from 10 to 100, and 30 more to 145.
// The tolerance takes up rounding.
TEST_F(RotaRatecs, AQuarterTurnPerSecondOfScaledTime) {
    loadSpinner();
    run(60);
    EXPECT_NEAR(angle(), 100, 1e-3f);
    run(30);
    EXPECT_NEAR(angle(), 145, 1e-3f);
}

TEST_F(RotaRatecs, NoTurnWhileTheTimeScaleIsZero) {
    loadSpinner();
    // The spinner has to begin before the pause, since beginning sets the time scale back to 1.
    run();
    float before = angle();
    game().setTimeScale(0);
    run(60);
    EXPECT_EQ(angle(), before);
}

TEST_F(RotaRatecs, BeginningResumesAPausedGame) {
    game().setTimeScale(0);
    loadSpinner();
    run(); // this frame was already paused when the spinner began
    EXPECT_EQ(game().time().timeScale, 1.0f);
    EXPECT_NEAR(angle(), 10, 1e-4f);
    // From here the restored scale counts in full: 60 frames add 90 degrees to the unchanged 10.
    run(60);
    EXPECT_NEAR(angle(), 100, 1e-3f);
}

} // namespace
} // namespace lr
