// The camera shake on the class-wide shake time, and larzesh's sideways jitter.
#include <gtest/gtest.h>

#include "player/camera.h"
#include "test_support.h"

namespace lr {
namespace {

using nlohmann::json;

// Sets the shake time in the game's shared state and watches how far and for how many frames an
// object leaves its resting place. Since shakers read and reduce this one value, several of them
// use it up faster, and it outlives a scene load. shakenFrames runs the game until the camera is
// back at rest, which turns lengths of time into frame counts. The Jitter tests at the end cover
// larzesh, which steps aside and back without any timer.
const vec3 kRest{1, 2, -10};

json shaker(float decreaseFactor = 1) {
    return {{"type", "CameraShake"}, {"decreaseFactor", decreaseFactor}};
}

json shakeScene(json behaviours) {
    return {{"name", "shake"},
            {"objects", json::array({{{"name", "Camera"},
                                      {"position", {kRest.x, kRest.y, kRest.z}},
                                      {"camera", json::object()},
                                      {"behaviours", std::move(behaviours)}}})}};
}

class CameraShakeTest : public test::GameFixture {
  protected:
    // Returns a reference, so assigning to the result starts or restarts a shake.
    float& shakeDuration() { return game().shared<CameraShakeState>().shakeDuration; }
    // Runs frames until the camera is back at rest; the number of frames it was shaken.
    // Every shaken frame stays within the shake radius.
    int shakenFrames(double dt = 1.0 / 60.0, int limit = 1000) {
        SceneObject camera = obj("Camera");
        for (int n = 0; n < limit; ++n) {
            run(1, dt);
            vec3 p = camera.localPosition();
            // The frame that finds the camera at rest is not counted: after 180 shaken frames the
            // 181st run returns 180.
            if (p == kRest) return n;
            // Without a shakeAmount in the scene the radius is 0.7; the small addition allows for
            // float rounding.
            EXPECT_LE(glm::length(p - kRest), 0.7f + 1e-5f);
        }
        // A shake that does not end gives the limit, which fails the comparison in the test
        // instead of looping on.
        return limit;
    }
};

struct LengthCase {
    int shakers;
    float decreaseFactor;
    double dt;
    int frames;
};

class CameraShakeLength : public CameraShakeTest,
                          public ::testing::WithParamInterface<LengthCase> {};

TEST_P(CameraShakeLength, LastsTheDurationOverTheFactorInWholeFrames) {
    const LengthCase c = GetParam();
    json behaviours = json::array();
    // The shakers sit on one object and each takes its share off the same duration in every frame.
    for (int i = 0; i < c.shakers; ++i)
        behaviours.push_back(shaker(c.decreaseFactor));
    load(shakeScene(behaviours));
    // An idle frame first: with no shake time set, the camera must not move.
    run();
    ASSERT_EQ(obj("Camera").localPosition(), kRest);

    shakeDuration() = 3;
    EXPECT_EQ(shakenFrames(c.dt), c.frames);
    // The last part frame must stop at 0 and not run below it. With steps of 0.7, 0.2 s is left
    // after four frames, and the fifth uses it up.
    EXPECT_EQ(shakeDuration(), 0.0f);
}

// Frames are 3 / (shakers * factor * dt), rounded up: two shakers take 2/60 s per frame, giving
// 90, and a factor of 0.5 gives 360.
INSTANTIATE_TEST_SUITE_P(
    Shakes, CameraShakeLength,
    ::testing::Values(LengthCase{1, 1, 1.0 / 60.0, 180}, // 3 s at 60 frames per second
                      LengthCase{1, 1, 1.0 / 30.0, 90},  // the same 3 s at 30
                      LengthCase{1, 1, 1.0 / 64.0, 192},
                      LengthCase{1, 1, 0.7, 5},         // 2.8 s, then a part frame
                      LengthCase{2, 1, 1.0 / 60.0, 90}, // two shakers share the time
                      LengthCase{1, 2, 1.0 / 60.0, 90}, LengthCase{1, 0.5f, 1.0 / 60.0, 360}));

TEST_F(CameraShakeTest, SettingItAgainRestartsRatherThanAdds) {
    load(shakeScene(json::array({shaker()})));
    shakeDuration() = 3;
    // 120 frames use up 2 of the 3 seconds.
    run(120);
    EXPECT_NEAR(shakeDuration(), 1.0f, 1e-4f);

    shakeDuration() = 3;
    // Adding would leave 4 s, or 240 frames; assigning gives the full 180 again.
    EXPECT_EQ(shakenFrames(), 180);
}

TEST_F(CameraShakeTest, JittersWithoutCountingDownAtTimeScaleZero) {
    load(shakeScene(json::array({shaker()})));
    shakeDuration() = 3;
    game().setTimeScale(0);
    SceneObject camera = obj("Camera");
    vec3 previous = camera.localPosition();
    for (int i = 0; i < 30; ++i) {
        run();
        vec3 p = camera.localPosition();
        EXPECT_NE(p, kRest);
        // A new offset is drawn in each frame even though no game time passes.
        EXPECT_NE(p, previous);
        EXPECT_LE(glm::length(p - kRest), 0.7f + 1e-5f);
        previous = p;
    }
    EXPECT_EQ(shakeDuration(), 3.0f);

    game().setTimeScale(1);
    // None of the time was spent while stopped, so the whole 3 s are still to come.
    EXPECT_EQ(shakenFrames(), 180);
}

TEST_F(CameraShakeTest, IdleShakerHoldsItsObjectWhereItWasWhenEnabled) {
    load(shakeScene(json::array({shaker()})));
    SceneObject camera = obj("Camera");
    run();
    // Moving the object from outside does not last: the idle shaker writes its remembered place
    // back on the next tick.
    camera.setLocalPosition({5, 5, 5});
    run();
    EXPECT_EQ(camera.localPosition(), kRest);

    // Enabling again takes the new resting place.
    CameraShake* shake = camera.get<CameraShake>();
    shake->setEnabled(false);
    // Moved while the shaker is off, so that enabling it finds the object here and takes this as
    // the place to hold.
    camera.setLocalPosition({5, 5, 5});
    shake->setEnabled(true);
    run();
    EXPECT_EQ(camera.localPosition(), vec3(5, 5, 5));
}

TEST_F(CameraShakeTest, ShakesTheDesignatedObjectInItsLocalFrame) {
    // camTransform names a child, so the offset applies to Rig and the camera that carries the
    // behaviour stays put.
    json scene = shakeScene(json::array(
        {{{"type", "CameraShake"}, {"camTransform", "Camera/Rig"}, {"shakeAmount", 0.25}}}));
    scene["objects"][0]["children"] = json::array({{{"name", "Rig"}, {"position", {0, 1, 0}}}});
    load(scene);
    shakeDuration() = 1;
    SceneObject rig = obj("Camera/Rig");

    run();

    EXPECT_EQ(obj("Camera").localPosition(), kRest);
    // Compared in the local frame: Rig rests at (0, 1, 0) under its parent, not at its world
    // position.
    EXPECT_NE(rig.localPosition(), vec3(0, 1, 0));
    EXPECT_LE(glm::length(rig.localPosition() - vec3(0, 1, 0)), 0.25f + 1e-6f);
    // With the frame above this makes 61: 60 for the one second of shaking and one more that puts
    // Rig back.
    run(60);
    EXPECT_EQ(rig.localPosition(), vec3(0, 1, 0));
}

TEST_F(CameraShakeTest, SameSeedShakesTheSameWay) {
    auto firstOffsets = [this](uint64_t seed) {
        // A new game for each call restarts the random sequence, so equal seeds can be compared
        // from the same point.
        makeGame(seed);
        load(shakeScene(json::array({shaker()})));
        shakeDuration() = 3;
        std::vector<vec3> offsets;
        for (int i = 0; i < 5; ++i) {
            run();
            offsets.push_back(obj("Camera").localPosition());
        }
        return offsets;
    };
    EXPECT_EQ(firstOffsets(7), firstOffsets(7));
    EXPECT_NE(firstOffsets(7), firstOffsets(8));
}

TEST_F(CameraShakeTest, ARunningShakeCarriesIntoTheNextScene) {
    load(shakeScene(json::array({shaker()})));
    shakeDuration() = 3;
    run(60);
    load(shakeScene(json::array({shaker()})));
    // 60 frames took 1 s in the first scene, and the 2 s left give 120 frames in the second.
    EXPECT_EQ(shakenFrames(), 120);
}

struct JitterCase {
    float rotation;
    float scale;
    double dt;
    // The world offset after the first frame; the second frame takes it back.
    vec2 firstStep;
};

class Jitter : public test::GameFixture, public ::testing::WithParamInterface<JitterCase> {};

TEST_P(Jitter, AlternatesATenthAlongItsOwnXAxis) {
    const JitterCase c = GetParam();
    load(json{{"name", "jitter"},
              {"objects", json::array({{{"name", "Box"},
                                        {"position", {2, 3, 0}},
                                        {"rotation", c.rotation},
                                        {"scale", c.scale},
                                        {"behaviours", json::array({{{"type", "larzesh"}}})}}})}});
    SceneObject box = obj("Box");
    vec3 start = box.position();
    for (int frame = 1; frame <= 4; ++frame) {
        run(1, c.dt);
        // Odd frames are one step out and even frames are back at the start, so the box does not
        // drift.
        vec3 expected = frame % 2 == 1 ? start + vec3(c.firstStep, 0) : start;
        // Turning the step by the rotation leaves small float errors, hence the tolerance in x and
        // y.
        EXPECT_NEAR(box.position().x, expected.x, 1e-5f) << "frame " << frame;
        EXPECT_NEAR(box.position().y, expected.y, 1e-5f) << "frame " << frame;
        EXPECT_EQ(box.position().z, 0.0f);
    }
}

// The step is -0.1 along the box's own x axis: turned by 90 degrees it points to -y, by 180 to +x.
// A scale of 4 or a frame of 0.5 s does not change its length.
INSTANTIATE_TEST_SUITE_P(Orientations, Jitter,
                         ::testing::Values(JitterCase{0, 1, 1.0 / 60.0, {-0.1f, 0}},
                                           JitterCase{90, 1, 1.0 / 60.0, {0, -0.1f}},
                                           JitterCase{180, 1, 1.0 / 60.0, {0.1f, 0}},
                                           JitterCase{0, 4, 1.0 / 60.0, {-0.1f, 0}},
                                           JitterCase{90, 1, 0.5, {0, -0.1f}}));

} // namespace
} // namespace lr
