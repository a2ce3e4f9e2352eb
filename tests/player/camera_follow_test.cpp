// The upward-only follow camera and the offset camera, driven in a headless game.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "player/camera.h"
#include "test_support.h"

namespace lr {
namespace {

using nlohmann::json;

// Plays small headless scenes and checks where the camera stands after each frame. For the
// upward-only camera a test picks a height on the screen, turns it into a world position with
// worldYAt, runs a frame and compares the camera with the player's place, its old place or the
// home position. Falls are counted from the log, because no object in these scenes receives the
// gameOver message. The last test covers CameraController, which keeps a set offset to its target
// instead.
json vecJson(vec3 v) { return json::array({v.x, v.y, v.z}); }

// A camera object following "Player". A camera size of height / 128 gives exactly 64 pixels
// per world unit, so the screen positions below come out exact.
json followScene(float screenHeight, vec3 cameraPos, vec3 playerPos) {
    json camera = {
        {"name", "Camera"},
        {"position", vecJson(cameraPos)},
        {"camera", {{"size", screenHeight / 128.0f}}},
        {"behaviours", json::array({{{"type", "CameraMovement"}, {"player", "Player"}}})}};
    json player = {{"name", "Player"}, {"position", vecJson(playerPos)}};
    return {{"name", "follow"}, {"objects", json::array({camera, player})}};
}

constexpr float kPixelsPerUnit = 64;
// Where the camera goes after a fall. It is a set place, not the place the camera started from:
// the fall test starts it at (4, 20, -10) and still expects it here.
const vec3 kHome{0, 0, -10};

class CameraFollow : public test::GameFixture {
  protected:
    // World y of the player that projects to `screenY` with the camera at `cameraY`.
    static float worldYAt(float screenY, float screenHeight, float cameraY) {
        // Screen y grows upward from the bottom edge, with the camera at half height. For 900 on a
        // screen of 1080 and a camera at 0 this gives (900 - 540) / 64 = 5.625.
        return cameraY + (screenY - screenHeight / 2) / kPixelsPerUnit;
    }
    size_t gameOverLines() {
        auto& lines = game().log().lines();
        // One unreceived message leaves one matching line, so the count is the number of frames in
        // which a fall was reported.
        return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [](const auto& l) {
            return l.find("gameOver") != std::string::npos;
        }));
    }
};

struct ThresholdCase {
    float screenHeight;
    float playerScreenY;
    bool follows;
};

class CameraFollowThreshold : public CameraFollow,
                              public ::testing::WithParamInterface<ThresholdCase> {};

TEST_P(CameraFollowThreshold, FollowsFromHalfTheScreenHeightInWholePixels) {
    const ThresholdCase c = GetParam();
    makeGame(1, {1920, c.screenHeight});
    vec3 player{3, worldYAt(c.playerScreenY, c.screenHeight, 0), 0};
    load(followScene(c.screenHeight, kHome, player));
    // The cases lie as little as a quarter pixel from the threshold, so the projection has to be
    // exact before the result means anything.
    ASSERT_EQ(screenOf(player).y, c.playerScreenY);

    run();

    // Following takes over the player's x as well as its y, while the depth stays at -10.
    vec3 expected = c.follows ? player + vec3{0, 0, -10} : kHome;
    EXPECT_EQ(obj("Camera").position(), expected);
    EXPECT_EQ(gameOverLines(), 0u);
}

// The threshold itself follows: 540 of 1080 moves the camera and 539 does not. 539.75 must stay
// below as well, although rounding to the nearest pixel would lift it to 540.
INSTANTIATE_TEST_SUITE_P(Heights, CameraFollowThreshold,
                         ::testing::Values(ThresholdCase{1080, 540, true},
                                           ThresholdCase{1080, 539, false},
                                           ThresholdCase{1080, 900, true},
                                           // 1081 halves to 540, not 540.5.
                                           ThresholdCase{1081, 540, true},
                                           ThresholdCase{1081, 539.75f, false}));

struct FallCase {
    float playerScreenY;
    bool fallen;
};

class CameraFallOut : public CameraFollow, public ::testing::WithParamInterface<FallCase> {};

TEST_P(CameraFallOut, AtOrBelowTheBottomEdgeGoesHomeAndSendsGameOver) {
    const FallCase c = GetParam();
    makeGame(1, {1920, 1080});
    // Away from home in x and y, so that a return to kHome cannot be mistaken for standing still.
    vec3 cameraPos{4, 20, -10};
    // With the camera at 20, the bottom edge lies at 20 - 540 / 64 = 11.5625.
    vec3 player{1, worldYAt(c.playerScreenY, 1080, cameraPos.y), 0};
    load(followScene(1080, cameraPos, player));
    ASSERT_EQ(screenOf(player).y, c.playerScreenY);

    run();

    EXPECT_EQ(obj("Camera").position(), c.fallen ? kHome : cameraPos);
    EXPECT_EQ(gameOverLines(), c.fallen ? 1u : 0u);
    EXPECT_EQ(obj("Player").position(), player);
}

// The edge itself counts as fallen, and one pixel above it does not. At 539 the player is neither
// out nor high enough to be followed, so nothing moves.
INSTANTIATE_TEST_SUITE_P(BottomEdge, CameraFallOut,
                         ::testing::Values(FallCase{0, true}, FallCase{-200, true},
                                           FallCase{1, false}, FallCase{539, false}));

TEST_F(CameraFollow, PlayerBelowTheViewFromHomeSendsGameOverEveryFrame) {
    makeGame(1, {1920, 1080});
    // At y -20 the player projects to 540 - 1280 = -740. Going home does not bring it back into
    // view, so the message repeats in each of the three frames.
    load(followScene(1080, kHome, {0, -20, 0}));

    run(3);

    EXPECT_EQ(obj("Camera").position(), kHome);
    EXPECT_EQ(gameOverLines(), 3u);
    EXPECT_TRUE(logContains("SendMessage gameOver has no receiver"));
}

TEST_F(CameraFollow, RisesWithThePlayerButNeverFollowsItDown) {
    makeGame(1, {1920, 1080});
    // Height 5 projects to 540 + 320 = 860, in the upper half, so the first frame lifts the
    // camera.
    load(followScene(1080, kHome, {0, 5, 0}));
    SceneObject player = obj("Player");
    SceneObject camera = obj("Camera");

    run();
    EXPECT_EQ(camera.position(), vec3(0, 5, -10));

    player.setPosition({2, 3, 0}); // back into the lower half of the view
    run(10);
    // At y 3 the player is at 540 - 128 = 412, below half but still in view. The camera keeps its
    // x too, although the player has moved to 2.
    EXPECT_EQ(camera.position(), vec3(0, 5, -10));

    player.setPosition({2, 7, 0});
    run();
    // At y 7 the player is at 668, above half again, and the camera catches up in both x and y.
    EXPECT_EQ(camera.position(), vec3(2, 7, -10));
}

TEST_F(CameraFollow, FollowsAPlayerMovedInTheSameFrame) {
    // lateTick sees where the frame's ticks have put the player; here a shaking player moves
    // it in tick, so the camera's new place is the player's place after that frame's move.
    makeGame(1, {1920, 1080});
    json scene = followScene(1080, kHome, {0, 5, 0});
    // Index 1 is the player, second in the list that followScene builds.
    scene["objects"][1]["behaviours"] = json::array({{{"type", "larzesh"}}});
    load(scene);

    run();

    EXPECT_EQ(obj("Camera").position(), obj("Player").position() + vec3(0, 0, -10));
    // Shows that the player really moved; without it the check above would also hold if both had
    // stayed at x 0.
    EXPECT_FLOAT_EQ(obj("Camera").position().x, -0.1f);
}

TEST_F(CameraFollow, WithoutACameraOnItsOwnObjectStandsStill) {
    makeGame(1, {1920, 1080});
    json scene = followScene(1080, kHome, {0, 5, 0});
    // An eye with the usual 64 pixels per unit, through which the player stands at 860. A follower
    // that borrowed this view would move.
    json eye = {{"name", "Eye"}, {"position", vecJson(kHome)}, {"camera", {{"size", 8.4375}}}};
    scene["objects"][0].erase("camera");
    // One unit off home, so a wrongly detected fall would show as well.
    scene["objects"][0]["position"] = vecJson({0, 1, -10});
    scene["objects"].push_back(eye);
    load(scene);

    run(3);

    EXPECT_EQ(obj("Camera").position(), vec3(0, 1, -10));
    EXPECT_EQ(gameOverLines(), 0u);
}

// A second camera that follows judges the player by its own view, not by the main camera (the
// first active one, without a behaviour, standing still): the player rises to y 6 and drops
// back to 3; the follower rises with it, stays at 6 and never sends "gameOver".
struct TwoCameraCase {
    const char* name;
    vec3 mainAt;
    float mainSize;
};

class CameraFollowTwoCameras : public CameraFollow,
                               public ::testing::WithParamInterface<TwoCameraCase> {};

TEST_P(CameraFollowTwoCameras, FollowsByItsOwnCamera) {
    const TwoCameraCase& c = GetParam();
    makeGame(1, {1920, 1080});
    json scene = followScene(1080, kHome, {0, 0, 0});
    json main = {
        {"name", "Main"}, {"position", vecJson(c.mainAt)}, {"camera", {{"size", c.mainSize}}}};
    // The main camera is the first active one, so this has to go in front of the follower.
    scene["objects"].insert(scene["objects"].begin(), main);
    load(scene);
    ASSERT_EQ(game().mainCamera(), obj("Main"));
    std::vector<float> path;
    // Steps of a quarter are exact in binary, so the loops reach 6 and 3 precisely: 25 positions
    // up and 12 down, one frame for each.
    for (float y = 0; y <= 6; y += 0.25f)
        path.push_back(y);
    for (float y = 5.75f; y >= 3; y -= 0.25f)
        path.push_back(y);
    for (float y : path) {
        obj("Player").setPosition({1, y, 0});
        run();
    }
    // The follower's own view has the player at 540 - 192 = 348 in the end, so it stays at 6.
    EXPECT_EQ(obj("Camera").position(), vec3(1, 6, -10));
    EXPECT_EQ(gameOverLines(), 0u);
    EXPECT_EQ(obj("Main").position(), c.mainAt);
}

// Each main camera would give another result if it were used. From y 100 the player is far below
// the edge and counts as fallen; from y -100, or at 540 pixels per unit close up, it is above half
// at y 3 and would pull the follower down.
INSTANTIATE_TEST_SUITE_P(Table, CameraFollowTwoCameras,
                         ::testing::Values(TwoCameraCase{"mainFarAbove", {0, 100, -10}, 8.4375f},
                                           TwoCameraCase{"mainFarBelow", {0, -100, -10}, 8.4375f},
                                           TwoCameraCase{"mainCloseUp", {0, 0, -10}, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraFollow, ControllerKeepsTheOffsetInXAndYAtItsOwnDepth) {
    load(json{
        {"name", "offset"},
        {"objects", json::array({{{"name", "Target"}, {"position", {2, 3, 7}}},
                                 {{"name", "Camera"},
                                  {"position", {0, 0, -10}},
                                  {"behaviours", json::array({{{"type", "CameraController"},
                                                               {"target", "Target"},
                                                               {"offset", {1, -1, 5}}}})}}})}});
    run();
    // (2, 3) plus (1, -1) gives (3, 2). The target's depth of 7 and the offset's 5 play no part.
    EXPECT_EQ(obj("Camera").position(), vec3(3, 2, -10));

    obj("Target").setPosition({-4, 10, 0});
    run();
    EXPECT_EQ(obj("Camera").position(), vec3(-3, 9, -10));
}

} // namespace
} // namespace lr
