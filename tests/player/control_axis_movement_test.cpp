// The joystick, axis movement and screen-half pushes, driven in a headless game with a
// scripted pointer, axes and touches. Frames of 0.02 s run exactly one physics step each, and
// the camera shows 64 pixels per world unit, so positions come out exact.
#include <gtest/gtest.h>

#include <vector>

#include "player/axis_movement.h"
#include "test_support.h"

namespace lr {
namespace {

using nlohmann::json;

constexpr double kFrame = 0.02;
constexpr float kStep = 0.02f;
constexpr float kPixelsPerUnit = 64;
constexpr vec2 kScreen{1080, 1920};
// With the camera at the origin, the camera's own world y (0) read as a screen y lands at the
// bottom edge of the view: this is the joystick's pointB.y.
constexpr float kPointerRowY = -kScreen.y / 2 / kPixelsPerUnit;

float pixelX(float worldX) { return kScreen.x / 2 + worldX * kPixelsPerUnit; }

json cameraObject() {
    return {{"name", "Camera"},
            {"position", {0, 0, -10}},
            {"camera", {{"size", kScreen.y / (2 * kPixelsPerUnit)}}}};
}

class ControlMovement : public test::GameFixture {
  protected:
    Input& in() { return game().input(); }
};

// ---------------------------------------------------------------- Joystick

class ControlJoystick : public ControlMovement {
  protected:
    static constexpr vec2 kPointA{-1, kPointerRowY};

    void loadJoystick(float playerDegrees = 0) {
        json player = {{"name", "Player"}, {"position", {0, 0, 0}}, {"rotation", playerDegrees}};
        json base = {{"name", "Base"},
                     {"position", {kPointA.x, kPointA.y, 0}},
                     {"sprite", {{"visible", false}}},
                     {"children", json::array({{{"name", "Knob"},
                                                {"position", {3, 3, 0}},
                                                {"sprite", {{"visible", false}}}}})}};
        json stick = {{"name", "Stick"},
                      {"behaviours", json::array({{{"type", "Joystick"},
                                                   {"player", "Player"},
                                                   {"pointA", {kPointA.x, kPointA.y}},
                                                   {"circle", "Base/Knob"},
                                                   {"outerCircle", "Base"}}})}};
        load({{"name", "joystick"},
              {"objects", json::array({cameraObject(), player, base, stick})}});
    }
    SceneObject player() { return obj("Player"); }
    SceneObject knob() { return obj("Base/Knob"); }
    Joystick* stick() { return beh<Joystick>("Stick"); }
};

TEST_F(ControlJoystick, BeginPutsTheKnobBackOnItsRing) {
    loadJoystick();
    run(1, kFrame);
    EXPECT_EQ(knob().localPosition(), vec3(0, 0, 0));
    EXPECT_FALSE(knob().sprite()->visible);
}

struct StickCase {
    float playerDegrees;
    float pointerWorldX;
    float pointerScreenY;
    vec2 playerPerSecond; // world displacement per second
    vec3 knob;            // world position of the knob while held
};

class ControlJoystickDeflection : public ControlJoystick,
                                  public ::testing::WithParamInterface<StickCase> {};

TEST_P(ControlJoystickDeflection, MovesThePlayerAwayFromThePointerAndPlacesTheKnob) {
    const StickCase c = GetParam();
    loadJoystick(c.playerDegrees);
    in().pointerPress({pixelX(c.pointerWorldX), c.pointerScreenY});
    run(1, kFrame);
    // The press frame shows the stick; the player moves from the next physics step on.
    EXPECT_TRUE(knob().sprite()->visible);
    EXPECT_TRUE(obj("Base").sprite()->visible);
    EXPECT_NEAR(stick()->pointB.x, c.pointerWorldX, 1e-5);
    EXPECT_EQ(stick()->pointB.y, kPointerRowY);
    EXPECT_EQ(player().position(), vec3(0, 0, 0));
    run(50, kFrame);
    const vec3 p = player().position();
    EXPECT_NEAR(p.x, c.playerPerSecond.x, 1e-4);
    EXPECT_NEAR(p.y, c.playerPerSecond.y, 1e-4);
    EXPECT_NEAR(glm::length(knob().position() - c.knob), 0, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ControlJoystickDeflection,
    ::testing::Values(
        // pointB 3 units right of pointA: d = (0.5, 0), 2.5 units a second to the left.
        StickCase{0, 2, 100, {-2.5f, 0}, {0.5f, -kPointerRowY, 0}},
        // The pointer's screen y is not read.
        StickCase{0, 2, 1800, {-2.5f, 0}, {0.5f, -kPointerRowY, 0}},
        // Along the player's own axes: turned by 90 degrees, its own x is the world's y.
        StickCase{90, 2, 100, {0, -2.5f}, {0.5f, -kPointerRowY, 0}},
        // Shorter than 0.5: unchanged; the knob is at -(pointA + d), not mirrored about pointA.
        StickCase{0, -0.8f, 100, {-1, 0}, {0.8f, -kPointerRowY, 0}},
        StickCase{0, -1.3f, 100, {1.5f, 0}, {1.3f, -kPointerRowY, 0}},
        // On pointA: d = 0, the player stands and the knob sits at -pointA.
        StickCase{0, -1, 100, {0, 0}, {1, -kPointerRowY, 0}}));

TEST_F(ControlJoystick, ReleasingStopsThePlayerAndReturnsTheKnob) {
    loadJoystick();
    in().pointerPress({pixelX(2), 100});
    run(10, kFrame);
    in().pointerRelease({pixelX(2), 100});
    run(1, kFrame);
    EXPECT_EQ(knob().localPosition(), vec3(0, 0, 0));
    const vec3 stoppedAt = player().position();
    run(10, kFrame);
    EXPECT_EQ(player().position(), stoppedAt);
    EXPECT_EQ(knob().localPosition(), vec3(0, 0, 0));
    EXPECT_TRUE(knob().sprite()->visible);
    EXPECT_TRUE(obj("Base").sprite()->visible);
    // pointB keeps its last value while idle.
    EXPECT_EQ(stick()->pointB, vec2(2, kPointerRowY));
}

TEST_F(ControlJoystick, FollowsThePointerWhileHeld) {
    loadJoystick();
    in().pointerPress({pixelX(2), 100});
    run(1, kFrame);
    in().pointerMove({pixelX(-4), 100});
    run(1, kFrame);
    EXPECT_EQ(stick()->pointB, vec2(-4, kPointerRowY));
    const float x = player().position().x;
    run(10, kFrame);
    EXPECT_NEAR(player().position().x - x, 2.5f * 10 * kStep, 1e-5);
}

// ---------------------------------------------------------------- joy

json bodyObject(const std::string& name, const json& behaviours) {
    return {{"name", name},
            {"position", {0, 0, 0}},
            {"body", {{"type", "dynamic"}, {"gravityScale", 0}, {"mass", 1}}},
            {"box", {{"size", {1, 1}}}},
            {"behaviours", behaviours}};
}

struct AxisCase {
    vec2 axes;
    vec2 velocity; // for a speed of 4
};

class ControlJoyAxes : public ControlMovement, public ::testing::WithParamInterface<AxisCase> {};

TEST_P(ControlJoyAxes, AnyInputGivesFullSpeedInItsDirection) {
    const AxisCase c = GetParam();
    load({{"name", "joy"},
          {"objects", json::array({bodyObject("Player", {{{"type", "joy"}, {"speed", 4}}})})}});
    in().setAxis("Horizontal", c.axes.x);
    in().setAxis("Vertical", c.axes.y);
    run(1, kFrame); // the frame's tick reads the axes; the next steps move
    run(25, kFrame);
    const vec3 p = obj("Player").position();
    EXPECT_NEAR(p.x, c.velocity.x * 25 * kStep, 1e-4);
    EXPECT_NEAR(p.y, c.velocity.y * 25 * kStep, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Cases, ControlJoyAxes,
                         ::testing::Values(AxisCase{{0.1f, 0}, {4, 0}},
                                           AxisCase{{1, 1}, {2.828427f, 2.828427f}},
                                           AxisCase{{0, -0.01f}, {0, -4}},
                                           AxisCase{{-0.3f, 0.4f}, {-2.4f, 3.2f}},
                                           AxisCase{{0, 0}, {0, 0}}));

TEST_F(ControlMovement, JoyPauseButtonsLeaveTheMovementAlone) {
    load({{"name", "joy"},
          {"objects", json::array({bodyObject("Player", {{{"type", "joy"}, {"speed", 4}}})})}});
    in().setAxis("Horizontal", 1);
    run(1, kFrame);
    game().queueOperation(obj("Player"), "joy", "pause");
    run(10, kFrame);
    game().queueOperation(obj("Player"), "joy", "pause2");
    run(10, kFrame);
    EXPECT_NEAR(obj("Player").position().x, 4 * 20 * kStep, 1e-4);
}

TEST_F(ControlMovement, JoyMovesToPositionAgainstWalls) {
    json wall = {{"name", "Wall"}, {"position", {2, 0, 0}}, {"box", {{"size", {1, 1}}}}};
    load({{"name", "joy"},
          {"objects",
           json::array({bodyObject("Player", {{{"type", "joy"}, {"speed", 4}}}), wall})}});
    in().setAxis("Horizontal", 1);
    run(60, kFrame);
    EXPECT_NEAR(obj("Player").position().x, 1, 0.05f);
}

// ---------------------------------------------------------------- Movement

class ControlScreenHalves : public ControlMovement {
  protected:
    void loadPusher() {
        json pusher = {
            {"name", "Pusher"},
            {"behaviours", json::array({{{"type", "Movement"}, {"character", "Character"}}})}};
        load({{"name", "halves"},
              {"objects", json::array({bodyObject("Character", json::array()), pusher})}});
    }
    // Velocity gained from one frame's push of one finger: a force of 300 × 0.02 for a step
    // of 0.02 s on a mass of 1.
    static constexpr float kOnePush = 300 * kStep * kStep;
    float velocityX() { return obj("Character").body().velocity().x; }
};

struct HalvesCase {
    std::vector<float> touchX; // screen pixels; the middle column is 540
    int pushes;                // net rightward pushes per frame
};

class ControlScreenHalvesCases : public ControlScreenHalves,
                                 public ::testing::WithParamInterface<HalvesCase> {};

TEST_P(ControlScreenHalvesCases, EachTouchPushesTowardItsHalf) {
    const HalvesCase c = GetParam();
    loadPusher();
    for (size_t i = 0; i < c.touchX.size(); ++i)
        in().touchDown(static_cast<int>(i), {c.touchX[i], 500});
    // A push added in a frame's tick acts on the next frame's physics step.
    run(6, kFrame);
    EXPECT_NEAR(velocityX(), 5 * c.pushes * kOnePush, 1e-4);
    EXPECT_EQ(obj("Character").body().velocity().y, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ControlScreenHalvesCases,
                         ::testing::Values(HalvesCase{{800}, 1}, HalvesCase{{100}, -1},
                                           HalvesCase{{100, 800}, 0}, HalvesCase{{700, 1000}, 2},
                                           HalvesCase{{540}, 0}, HalvesCase{{539, 541}, 0},
                                           HalvesCase{{10, 20, 1070}, -1}, HalvesCase{{}, 0}));

TEST_F(ControlScreenHalves, TheSplitStaysAtTheWidthReadAtBegin) {
    makeGame(1, kScreen);
    loadPusher();
    run(1, kFrame);
    game().setScreenSize({2000, 1080});
    in().touchDown(0, {700, 500}); // left of the new middle, right of the old one
    run(6, kFrame);
    EXPECT_NEAR(velocityX(), 5 * kOnePush, 1e-4);
}

TEST_F(ControlScreenHalves, LiftingTheFingerEndsThePush) {
    loadPusher();
    in().touchDown(0, {800, 500});
    run(3, kFrame);
    in().touchUp(0, {800, 500});
    run(1, kFrame); // the release frame's touch still pushes
    run(5, kFrame);
    EXPECT_NEAR(velocityX(), 4 * kOnePush, 1e-4);
}

} // namespace
} // namespace lr
