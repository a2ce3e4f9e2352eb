// Finger steering of the car (swipe and DragFingerMove), driven in a headless game with
// scripted touches. The camera shows 64 pixels per world unit, so touch positions are exact.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/level_score.h"
#include "host/format.h"
#include "player/steering.h"
#include "test_support.h"

namespace lr {
namespace {

using nlohmann::json;

constexpr double kFrame = 0.02; // one physics step per frame
// This ratio is a power of two, so multiplying a world offset by it adds no rounding of its own,
// and whole or half units turn into whole pixels.
constexpr float kPixelsPerUnit = 64;
constexpr vec2 kScreen{1080, 1920};

// Screen pixel of the world point (x, y) for the camera at the origin.
vec2 pixelOf(float x, float y = 0) {
    // The camera's centre shows at the middle of the screen, so world 0 is pixel (540, 960). A
    // world x of 1 becomes 540 + 64 = 604, and -2 becomes 540 - 128 = 412.
    return {kScreen.x / 2 + x * kPixelsPerUnit, kScreen.y / 2 + y * kPixelsPerUnit};
}

// The size is half the height of the view in world units: 1920 / (2 * 64) = 15, so 1920 pixels
// cover 30 units. It is derived from the same constants as pixelOf, which keeps touches and world
// positions in step when either constant changes.
json cameraObject() {
    return {{"name", "Camera"},
            {"position", {0, 0, -10}},
            {"camera", {{"size", kScreen.y / (2 * kPixelsPerUnit)}}}};
}

// With gravity off, the car keeps its velocity unless steering or a contact changes it, and the
// sliding tests rely on that. The Engine child starts inactive, so a test that finds it active
// knows that the behaviour switched it on.
json carObject(const json& steering) {
    return {{"name", "Car"},
            {"position", {0, 0, 0}},
            {"body", {{"type", "dynamic"}, {"gravityScale", 0}}},
            {"box", {{"size", {0.5, 1.0}}}},
            {"behaviours", json::array({steering})},
            {"children", json::array({{{"name", "Engine"}, {"active", false}}})}};
}

// swipe steers while menus is true and holds the car still while it is false. The audio path has
// to match the child built in carObject, because swipe must find that object before it gets to its
// release check.
json swipeOn(float moveSpeed = 10) {
    return {{"type", "swipe"}, {"moveSpeed", moveSpeed}, {"menus", true}, {"audio", "Car/Engine"}};
}

json sceneWith(json objects) {
    objects.push_back(cameraObject());
    return {{"name", "steering"}, {"objects", objects}};
}

class ControlSteering : public test::GameFixture {
  protected:
    // The extra objects are taken by value and the car is appended to them, so a scene lists the
    // test's own objects first, then the car, then the camera from sceneWith.
    void loadCar(const json& steering, json more = json::array()) {
        more.push_back(carObject(steering));
        load(sceneWith(more));
    }
    SceneObject car() { return obj("Car"); }
    vec2 velocity() { return car().body().velocity(); }
    Input& in() { return game().input(); }
};

// ---------------------------------------------------------------- the shared steering step

struct GainCase {
    const char* behaviour;
    float moveSpeed;
    float fingerX; // world x of the finger; the car stands at 0
    vec2 velocity;
};

class ControlSteeringGain : public ControlSteering,
                            public ::testing::WithParamInterface<GainCase> {};

// The expected velocity is moveSpeed times (finger x - car x), so a speed of 4 with the finger at
// -0.5 gives 4 * (-0.5 - 0) = -2. The finger is held at a world y of 3 while the expected y
// velocity is 0, which shows that the vertical distance plays no part.
TEST_P(ControlSteeringGain, SetsTheVelocityFromTheHorizontalDistanceToTheFinger) {
    const GainCase c = GetParam();
    json steering = {{"type", c.behaviour}, {"moveSpeed", c.moveSpeed}};
    // swipe also needs menus and the engine path to steer, so its whole description is replaced;
    // DragFingerMove manages with the type and speed alone.
    if (std::string(c.behaviour) == "swipe") steering = swipeOn(c.moveSpeed);
    loadCar(steering);
    in().touchDown(0, pixelOf(c.fingerX, 3));
    run(1, kFrame);
    EXPECT_FLOAT_EQ(velocity().x, c.velocity.x);
    EXPECT_FLOAT_EQ(velocity().y, c.velocity.y);
}

INSTANTIATE_TEST_SUITE_P(Cases, ControlSteeringGain,
                         ::testing::Values(GainCase{"swipe", 10, 1, {10, 0}},
                                           GainCase{"swipe", 10, 0, {0, 0}},
                                           GainCase{"swipe", 4, -0.5f, {-2, 0}},
                                           GainCase{"DragFingerMove", 10, 1, {10, 0}},
                                           GainCase{"DragFingerMove", 10, 0, {0, 0}},
                                           GainCase{"DragFingerMove", 10, -2, {-20, 0}}));

class ControlSteeringBoth : public ControlSteering,
                            public ::testing::WithParamInterface<const char*> {
  protected:
    void loadSteeringCar() {
        if (std::string(GetParam()) == "swipe")
            loadCar(swipeOn());
        else
            loadCar({{"type", GetParam()}});
    }
};

// The finger is lifted at 1.5, away from the car, so a behaviour that still steered on the release
// frame would show a velocity well above zero. The three further frames check that nothing starts
// the car again.
TEST_P(ControlSteeringBoth, TheReleaseFrameStopsTheCar) {
    loadSteeringCar();
    in().touchDown(0, pixelOf(1));
    run(1, kFrame);
    ASSERT_FLOAT_EQ(velocity().x, 10);
    in().touchUp(0, pixelOf(1.5f));
    run(1, kFrame);
    EXPECT_EQ(velocity(), vec2(0, 0));
    run(3, kFrame);
    EXPECT_EQ(velocity(), vec2(0, 0));
}

TEST_P(ControlSteeringBoth, ACancelledTouchLeavesTheCarSliding) {
    loadSteeringCar();
    in().touchDown(0, pixelOf(1));
    run(1, kFrame);
    in().touchCancel(0);
    run(1, kFrame);
    // The speed is read after the cancel frame and need only be positive, so the test leaves open
    // whether that frame steers once more. What it fixes is that the value then stays put: five
    // frames of 0.02 s carry the car a tenth of it further.
    const vec2 kept = velocity();
    ASSERT_GT(kept.x, 0);
    const float x = car().position().x;
    run(5, kFrame);
    EXPECT_EQ(velocity(), kept);
    EXPECT_NEAR(car().position().x, x + kept.x * 5 * kFrame, 1e-4);
}

TEST_P(ControlSteeringBoth, OnlyTheFirstTouchSteers) {
    loadSteeringCar();
    in().touchDown(0, pixelOf(1));
    in().touchDown(1, pixelOf(-2));
    run(1, kFrame);
    EXPECT_FLOAT_EQ(velocity().x, 10);
    // The first finger leaves: its release frame stops the car, then the second one steers.
    in().touchUp(0, pixelOf(1));
    run(1, kFrame);
    EXPECT_EQ(velocity(), vec2(0, 0));
    run(1, kFrame);
    // The car moved 10 * 0.02 = 0.2 before the release frame stopped it, so the second finger at
    // -2 gives 10 * (-2 - 0.2) = -22. The position read here is the one the steering used, because
    // the velocity it sets moves the car from the next frame's physics step on.
    EXPECT_FLOAT_EQ(velocity().x, 10 * (-2 - car().position().x));
}

TEST_P(ControlSteeringBoth, WithoutTouchesTheVelocityIsLeftAlone) {
    loadSteeringCar();
    car().body().setVelocity({3, 1});
    run(1, kFrame);
    EXPECT_EQ(velocity(), vec2(3, 1));
}

INSTANTIATE_TEST_SUITE_P(Cases, ControlSteeringBoth, ::testing::Values("swipe", "DragFingerMove"));

// ---------------------------------------------------------------- swipe

TEST_F(ControlSteering, SwipeLogsTheOffsetOfThePreviousSteeringStep) {
    loadCar(swipeOn());
    in().touchDown(0, pixelOf(1));
    run(1, kFrame);
    EXPECT_EQ(game().log().lines().back(), "0");
    run(1, kFrame);
    EXPECT_EQ(game().log().lines().back(), "1");
    const float carX = car().position().x;
    ASSERT_GT(carX, 0);
    run(1, kFrame);
    // In each frame the physics step comes before the steering. Frame 1 steers with an offset of 1
    // and logs the initial 0; frame 2 moves the car to 0.2, steers with 0.8 and logs 1; frame 3
    // logs that 0.8. carX must therefore be read after frame 2 and before frame 3.
    EXPECT_EQ(game().log().lines().back(), formatFloat(1.0f - carX));
}

struct EdgeCase {
    float fingerX;
    float snap;
};

class ControlSwipeEdge : public ControlSteering, public ::testing::WithParamInterface<EdgeCase> {};

// With the finger at 3, frame 1 sets a velocity of 30, which would carry the car just 0.6 units in
// the next step. Frame 2 instead writes the position 2.48 and steers at 10 * (3 - 2.48) = 5.2. The
// snap is a direct write and not the end of a movement, so the positions can be compared exactly.
TEST_P(ControlSwipeEdge, AFingerBeyondTheEdgeHoldsTheCarAtTheSnapValue) {
    const EdgeCase c = GetParam();
    loadCar(swipeOn());
    in().touchDown(0, pixelOf(c.fingerX));
    run(1, kFrame);
    // The next frame puts the car at the edge, then steers it toward the finger again.
    run(1, kFrame);
    EXPECT_EQ(car().position().x, c.snap);
    EXPECT_FLOAT_EQ(velocity().x, 10 * (c.fingerX - c.snap));
    run(1, kFrame);
    EXPECT_EQ(car().position().x, c.snap);
    // Lifted beyond the edge: snapped once more on the following frame, and then it stays.
    in().touchUp(0, pixelOf(c.fingerX));
    run(1, kFrame);
    EXPECT_EQ(velocity(), vec2(0, 0));
    run(1, kFrame);
    EXPECT_EQ(car().position().x, c.snap);
    run(5, kFrame);
    EXPECT_EQ(car().position().x, c.snap);
}

// Fingers at 2.5 and -2.5 lie barely outside the snap value and still trigger it, while
// SwipeInsideTheRoadNeverSnaps holds one at 2.4 and does not. Together they put the limit for the
// finger above 2.4 and no higher than 2.5.
INSTANTIATE_TEST_SUITE_P(Cases, ControlSwipeEdge,
                         ::testing::Values(EdgeCase{3, 2.48f}, EdgeCase{-3, -2.48f},
                                           EdgeCase{2.5f, 2.48f}, EdgeCase{-2.5f, -2.48f}));

TEST_F(ControlSteering, SwipeInsideTheRoadNeverSnaps) {
    loadCar(swipeOn());
    in().touchDown(0, pixelOf(2.4f));
    // Each step covers 10 * 0.02 = a fifth of the remaining distance. The first frame only sets
    // the velocity, so 29 steps leave 2.4 * 0.8^29, about 0.004, far inside the tolerance.
    run(30, kFrame);
    EXPECT_NEAR(car().position().x, 2.4f, 0.05f);
    EXPECT_NE(car().position().x, 2.48f);
}

TEST_F(ControlSteering, SwipeWithSteeringOffHoldsTheCarStillAndHidesTheEngine) {
    loadCar({{"type", "swipe"}, {"menus", false}, {"audio", "Car/Engine"}});
    // The engine is switched on by hand first; it would be inactive after loading anyway, and the
    // check in the loop would then prove nothing about swipe.
    obj("Car/Engine").setActive(true);
    in().touchDown(0, pixelOf(1));
    for (int i = 0; i < 5; ++i) {
        run(1, kFrame);
        EXPECT_EQ(velocity(), vec2(0, 0));
        EXPECT_EQ(car().position().x, 0);
        EXPECT_FALSE(obj("Car/Engine").activeSelf());
        EXPECT_EQ(beh<swipe>("Car")->z, 0);
    }
    // Despite its name, this operation turns steering on, and pause2 turns it off. The finger has
    // been down all along, so the car steers in this same frame without a new touch.
    game().queueOperation(car(), "swipe", "pause");
    run(1, kFrame);
    EXPECT_FLOAT_EQ(velocity().x, 10);
    EXPECT_TRUE(obj("Car/Engine").activeSelf());
    EXPECT_EQ(beh<swipe>("Car")->z, 10);
}

TEST_F(ControlSteering, SwipeKeepsTheEngineOnAfterTheFingerIsLiftedUntilSteeringGoesOff) {
    loadCar(swipeOn());
    EXPECT_FALSE(obj("Car/Engine").activeSelf());
    in().touchDown(0, pixelOf(1));
    run(1, kFrame);
    EXPECT_TRUE(obj("Car/Engine").activeSelf());
    in().touchUp(0, pixelOf(1));
    run(3, kFrame);
    EXPECT_TRUE(obj("Car/Engine").activeSelf());
    game().queueOperation(car(), "swipe", "pause2");
    run(1, kFrame);
    EXPECT_FALSE(obj("Car/Engine").activeSelf());
}

TEST_F(ControlSteering, SwipeWithSteeringOffStillSnapsToTheEdge) {
    loadCar(swipeOn());
    in().touchDown(0, pixelOf(3));
    run(1, kFrame);
    game().queueOperation(car(), "swipe", "pause2");
    run(1, kFrame);
    // Frame 1 left a velocity of 30, and a plain physics step would have put the car at 0.6.
    // Finding it at 2.48 shows that the snap prepared by the finger at 3 is carried out even
    // though steering went off in between.
    EXPECT_EQ(car().position().x, 2.48f);
    EXPECT_EQ(velocity(), vec2(0, 0));
    run(5, kFrame);
    EXPECT_EQ(car().position().x, 2.48f);
    EXPECT_FALSE(obj("Car/Engine").activeSelf());
}

// A missing object ends the frame's rule at the step that needs it: without a body nothing
// moves; without the engine object the step ends before the release check.
TEST_F(ControlSteering, SwipeWithoutABodyDoesNothing) {
    // The box goes together with the body, which leaves an object with a behaviour and a transform
    // but nothing for physics to move.
    json car = carObject(swipeOn());
    car.erase("body");
    car.erase("box");
    load(sceneWith(json::array({car})));
    in().touchDown(0, pixelOf(1));
    run(5, kFrame);
    EXPECT_EQ(obj("Car").position(), vec3(0, 0, 0));
}

TEST_F(ControlSteering, SwipeWithoutTheEngineObjectSkipsTheReleaseCheck) {
    loadCar({{"type", "swipe"}, {"menus", true}});
    in().touchDown(0, pixelOf(1));
    run(1, kFrame);
    EXPECT_FLOAT_EQ(velocity().x, 10);
    in().touchUp(0, pixelOf(1));
    run(1, kFrame);
    // The velocity is set before the engine object is needed, so the car still steers; the stop on
    // release comes after that point and is not reached. The finger at 1 is still ahead of the
    // car, so the speed stays positive.
    EXPECT_GT(velocity().x, 0);
}

// The car slides (its touch was cancelled) into a loose box. A side wall stops it dead; any
// other box only shares its speed in the push.
struct WallCase {
    const char* tag;
    bool stops;
};

class ControlSwipeWall : public ControlSteering, public ::testing::WithParamInterface<WallCase> {};

// The faces meet when the car's centre reaches 1.5 - 0.25 - 0.25 = 1. The touch has to be
// cancelled first, since a held finger would set the velocity again each frame and hide the effect
// of the hit. The "Left" case shows that the tag is compared with regard to case.
TEST_P(ControlSwipeWall, ASideWallStopsTheCar) {
    const WallCase c = GetParam();
    json wall = {{"name", "Wall"},
                 {"tag", c.tag},
                 {"position", {1.5, 0, 0}},
                 {"body", {{"type", "dynamic"}, {"gravityScale", 0}}},
                 {"box", {{"size", {0.5, 1.0}}}}};
    loadCar(swipeOn(), json::array({wall}));
    in().touchDown(0, pixelOf(1));
    run(1, kFrame);
    in().touchCancel(0);
    run(1, kFrame);
    ASSERT_GT(velocity().x, 5);
    run(20, kFrame);
    EXPECT_GT(obj("Wall").position().x, 1.5f); // the box was hit
    if (c.stops) {
        EXPECT_EQ(velocity(), vec2(0, 0));
    } else {
        EXPECT_GT(velocity().x, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ControlSwipeWall,
                         ::testing::Values(WallCase{"left", true}, WallCase{"right", true},
                                           WallCase{"Left", false}, WallCase{"Untagged", false}));

// ---------------------------------------------------------------- DragFingerMove

class ControlDragTimeScale : public ControlSteering, public ::testing::WithParamInterface<float> {};

TEST_P(ControlDragTimeScale, OffNormalSpeedNeitherSteersNorWobbles) {
    loadCar({{"type", "DragFingerMove"}, {"z", 30}});
    in().touchDown(0, pixelOf(1));
    run(1, kFrame);
    ASSERT_FLOAT_EQ(velocity().x, 10);
    const quat turned = car().localRotation();
    game().setTimeScale(GetParam());
    // The finger moves to the car's other side, so a single steering step would turn the velocity
    // negative. The scale of 0.999 shows that being close to normal speed is not enough.
    in().touchMove(0, pixelOf(-2));
    run(5, kFrame);
    EXPECT_FLOAT_EQ(velocity().x, 10);
    EXPECT_EQ(car().localRotation(), turned);
}

INSTANTIATE_TEST_SUITE_P(Cases, ControlDragTimeScale, ::testing::Values(0.0f, 0.5f, 0.999f, 2.0f));

struct DecayCase {
    int frames;
    float degrees;
};

class ControlDragWobbleDecay : public ControlSteering,
                               public ::testing::WithParamInterface<DecayCase> {};

// The start angle of 60 degrees is divided by two once per frame: 30, 15, 7.5, 3.75. The angle
// stays clearly above zero in these cases, so the axis can still be read from the quaternion and
// compared with the up axis.
TEST_P(ControlDragWobbleDecay, WithoutAmplitudeARotationHalvesEveryFrame) {
    json car = carObject({{"type", "DragFingerMove"}});
    car["rotation"] = {0, 60, 0};
    load(sceneWith(json::array({car})));
    run(GetParam().frames, kFrame);
    const quat q = obj("Car").localRotation();
    EXPECT_NEAR(glm::degrees(glm::angle(q)), GetParam().degrees, 1e-3);
    EXPECT_NEAR(glm::length(glm::axis(q) - vec3(0, 1, 0)), 0, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Cases, ControlDragWobbleDecay,
                         ::testing::Values(DecayCase{1, 30}, DecayCase{2, 15}, DecayCase{3, 7.5f},
                                           DecayCase{4, 3.75f}));

TEST_F(ControlSteering, DragWobblesAboutTheUpAxisWithinTheAmplitude) {
    loadCar({{"type", "DragFingerMove"}, {"z", 20}});
    float widest = 0;
    for (int i = 0; i < 200; ++i) {
        run(1, kFrame);
        const float p = beh<DragFingerMove>("Car")->p;
        ASSERT_LE(std::abs(p), 20);
        widest = std::max(widest, std::abs(p));
        const quat q = car().localRotation();
        ASSERT_NEAR(q.x, 0, 1e-6);
        ASSERT_NEAR(q.z, 0, 1e-6);
        // The small excess over 20 allows for rounding when the angle is recovered from the
        // quaternion. x and z near zero mean that the turn is about the y axis alone.
        ASSERT_LE(glm::degrees(glm::angle(q)), 20.001f);
    }
    EXPECT_GT(widest, 15); // the draws do spread over the amplitude
}

TEST_F(ControlSteering, EachEntryIntoAnSa7AreaAddsOneToTheLevelResultState) {
    json sa7 = {{"name", "Sa7"},
                {"tag", "sa7"},
                {"position", {0, 5, 0}},
                {"box", {{"size", {2, 2}}, {"trigger", true}}}};
    json other = {{"name", "Other"},
                  {"position", {0, -5, 0}},
                  {"box", {{"size", {2, 2}}, {"trigger", true}}}};
    loadCar({{"type", "DragFingerMove"}}, json::array({sa7, other}));
    // Starting from 6 shows that entries are added to the shared value and do not overwrite it:
    // three entries give 9.
    game().shared<UIManagerState>().sa = 6;
    run(1, kFrame);
    for (int entry = 0; entry < 3; ++entry) {
        // The car overlaps neither area at the origin: its top is at 0.5 and the sa7 box begins at
        // 4. Each jump lands it wholly inside one area, and the frames that follow give physics
        // the time to report leaving and entering.
        car().setPosition({0, 5, 0});
        run(3, kFrame);
        car().setPosition({0, -5, 0}); // leaving counts nothing, entering "Other" neither
        run(3, kFrame);
    }
    car().setPosition({0, 0, 0});
    run(3, kFrame);
    EXPECT_EQ(game().shared<UIManagerState>().sa, 9);
    EXPECT_EQ(game().log().lines().back(), "9");
}

} // namespace
} // namespace lr
