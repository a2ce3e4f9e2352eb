// The way the game moves between scenes, driven through the scene set in tests/scenes: the
// splash reaching the menu, the result panel's restart and menu buttons, and the D key.
#include <string>
#include <vector>

#include "core/level_score.h"
#include "core/progress_keys.h"
#include "core/scene_flow.h"
#include "test_support.h"

namespace lr {
namespace {

using nlohmann::json;

constexpr double kQuarter = 0.25; // exact in binary: the clock lands on whole seconds

// Fixture for tests that follow sceneName() from frame to frame. touch keeps pointer 1 down until
// release lifts the same pointer.
class SceneFlow : public test::GameFixture {
  protected:
    void touch() { game().input().touchDown(1, {540, 960}); }
    void release() { game().input().touchUp(1, {540, 960}); }
    const std::string& scene() { return game().sceneName(); }
    UIManagerState& state() { return game().shared<UIManagerState>(); }
    /// Plays level12 until its game-over panel shows and has paused the game.
    void loseLevel12() {
        // The first frame lets the level begin, which would overwrite values set earlier. sa 0
        // then loses whatever the score is: one frame shows the panel, and the next pauses the
        // game. 4000 points and 1 life differ from the fresh 0 and 3, so a restart can be told
        // from leftovers.
        loadNamed("level12");
        run(1);
        state().score = 4000;
        state().leadernumber = 1;
        state().sa = 0;
        run(2);
    }
};

/// One splash behaviour of the family with a label it may use.
json splashScene(const std::string& type, float delay) {
    // The types differ in their fields: changesplash takes its wait in "l" and has no loading
    // text, the others use "sec" and a label path. The label's colour has three different parts so
    // that the pulse test can see each one kept.
    json b = {{"type", type}};
    if (type == "changesplash") {
        b["l"] = delay;
    } else {
        b["sec"] = delay;
        b["loadingText"] = "Canvas/Loading";
    }
    return {{"name", "splash"},
            {"objects",
             json::array(
                 {{{"name", "Canvas"},
                   {"ui", true},
                   {"children",
                    json::array({{{"name", "Loading"},
                                  {"label", {{"text", ""}, {"colour", {0.2, 0.4, 0.6, 1}}}}}})}},
                  {{"name", "Splash"}, {"behaviours", json::array({b})}}})}};
}

const std::vector<std::string> kSplashes = {"splashmahvi", "chagesplash", "changesplash"};

TEST_F(SceneFlow, SplashLoadsTheMenuWhenItsWaitRunsOut) {
    loadNamed("splash"); // sec = 3
    // The wait starts in this frame, so its 3 s are the 12 quarter-second frames that follow:
    // after 11 the splash still stands, and the 12th loads the menu.
    run(1, kQuarter);
    EXPECT_EQ(obj("Canvas/Loading").label()->text, "Loading...");
    run(11, kQuarter);
    EXPECT_EQ(scene(), "splash") << "2.75 s after the first frame";
    run(1, kQuarter);
    EXPECT_EQ(scene(), "main_level") << "3 s after the first frame";
}

TEST_F(SceneFlow, TouchSkipsEverySplashAtOnce) {
    for (const std::string& type : kSplashes) {
        SCOPED_TRACE(type);
        makeGame();
        // A wait of 100 s cannot run out in the five frames of this test, so only the touch can
        // bring the menu.
        load(splashScene(type, 100));
        run(4, kQuarter);
        ASSERT_EQ(scene(), "splash");
        touch();
        run(1, kQuarter);
        EXPECT_EQ(scene(), "main_level");
    }
}

TEST_F(SceneFlow, SplashDoesNothingUntilTheTimeScaleIsOne) {
    for (const std::string& type : kSplashes) {
        SCOPED_TRACE(type);
        makeGame();
        load(splashScene(type, 2));
        game().setTimeScale(0);
        touch();
        run(8, kQuarter);
        EXPECT_EQ(scene(), "splash") << "touches are ignored";
        EXPECT_EQ(obj("Canvas/Loading").label()->text, "");
        EXPECT_EQ(game().runningSequenceCount(), 0u) << "no wait started";
        // The finger is lifted, and a frame run, while the scale is still 0. A touch still held
        // when the scale becomes 1 could skip the splash and hide how long the wait is.
        release();
        run(1, kQuarter);
        game().setTimeScale(1);
        run(1, kQuarter);
        EXPECT_EQ(game().runningSequenceCount(), 1u);
        EXPECT_EQ(obj("Canvas/Loading").label()->text, type == "changesplash" ? "" : "Loading...");
        // The wait of 2 s began in the frame before: seven frames make 1.75 s, and the eighth
        // completes it.
        run(7, kQuarter);
        EXPECT_EQ(scene(), "splash");
        run(1, kQuarter);
        EXPECT_EQ(scene(), "main_level") << "the wait counts from the first frame at scale 1";
    }
}

TEST_F(SceneFlow, SplashWaitStandsStillWhileTheTimeScaleIsZero) {
    load(splashScene("splashmahvi", 1));
    run(1, kQuarter);
    game().setTimeScale(0);
    // Five seconds of frames at scale 0 add nothing to the wait of 1 s, so it still needs the four
    // full frames run after the scale is back.
    run(20, kQuarter);
    EXPECT_EQ(scene(), "splash");
    game().setTimeScale(1);
    run(4, kQuarter);
    EXPECT_EQ(scene(), "main_level");
}

TEST_F(SceneFlow, LoadingTextPulsesWithTheScaledClock) {
    // Alpha runs evenly up and down between 0 and 1 with a period of 2 s: frame 4 is 1 s in and
    // gives 1, frame 6 is 1.5 s in and gives 0.5, frame 8 is 2 s in and gives 0. Red, green and
    // blue must stay as the scene set them.
    const std::vector<std::pair<int, float>> frames = {
        // frame at a quarter second each -> alpha
        {2, 0.5f}, {4, 1.0f}, {6, 0.5f}, {8, 0.0f}, {12, 1.0f}, {16, 0.0f},
    };
    load(splashScene("splashmahvi", 100));
    int done = 0;
    for (auto& [frame, alpha] : frames) {
        run(frame - done, kQuarter);
        done = frame;
        SCOPED_TRACE("clock " + std::to_string(game().time().clock));
        const Colour c = obj("Canvas/Loading").label()->colour;
        EXPECT_FLOAT_EQ(c.a, alpha);
        EXPECT_FLOAT_EQ(c.r, 0.2f);
        EXPECT_FLOAT_EQ(c.g, 0.4f);
        EXPECT_FLOAT_EQ(c.b, 0.6f);
    }
}

TEST_F(SceneFlow, ResultPanelPausesPlayWhenItShows) {
    loadNamed("level12");
    run(1);
    EXPECT_EQ(game().time().timeScale, 1.0f);
    state().score = 20000;
    state().sa = 3;
    run(1);
    ASSERT_TRUE(obj("HUD/Winner").activeInHierarchy());
    // The panel pauses the game only in the frame after the one that shows it, so a test that
    // needs the pause has to run two frames.
    run(1);
    EXPECT_EQ(game().time().timeScale, 0.0f);
}

TEST_F(SceneFlow, RestartReloadsTheLevelWithAFreshScoreAndLives) {
    loseLevel12();
    ASSERT_TRUE(obj("HUD/GameOver").activeInHierarchy());
    ASSERT_EQ(game().time().timeScale, 0.0f);
    // Kept from before the reload; that it turns invalid proves the scene was really loaded again,
    // which the unchanged scene name could not show.
    SceneObject oldHud = obj("HUD");

    game().queueButtonPress(obj("HUD/GameOver/Restart"));
    // This frame handles the press and swaps the scene, but the new level begins only in the next
    // one. Until then the shared state still holds the lost level's values.
    run(1);
    EXPECT_EQ(scene(), "level12");
    EXPECT_FALSE(oldHud.valid()) << "the level's objects were replaced";
    EXPECT_EQ(state().score.get(), 4000) << "the score is kept until the new level begins";
    run(1);
    EXPECT_EQ(state().score.get(), 0);
    EXPECT_EQ(state().leadernumber.get(), 3);
    EXPECT_EQ(state().sa, 6);
    EXPECT_EQ(obj("HUD/Lives").label()->text, "3");
    EXPECT_FALSE(obj("HUD/GameOver").activeInHierarchy());
    EXPECT_EQ(game().time().timeScale, 0.0f)
        << "the time scale stays 0 across the load; the level's own panels set it back";
    EXPECT_EQ(game().securePrefs().getString("level12"), "on") << "a loss re-marks the level";
}

struct RequestCase {
    std::vector<std::string> presses; // buttons of the game-over panel, pressed before one frame
    std::string scene;
};

TEST_F(SceneFlow, FirstRequestOfAFrameWinsSoTheMenuBeatsRestart) {
    // Both orders of pressing the two buttons give main_level, so what decides is the order in
    // which the requests are made within the frame, not the order of the presses.
    const std::vector<RequestCase> cases = {
        {{"Restart"}, "level12"},
        {{"Menu"}, "main_level"},
        {{"Restart", "Menu"}, "main_level"},
        {{"Menu", "Restart"}, "main_level"},
    };
    for (const RequestCase& c : cases) {
        SCOPED_TRACE(c.presses.front() + (c.presses.size() > 1 ? " and " + c.presses.back() : ""));
        makeGame();
        loseLevel12();
        for (const std::string& b : c.presses)
            game().queueButtonPress(obj("HUD/GameOver/" + b));
        run(1);
        EXPECT_EQ(scene(), c.scene);
        // The request that comes second is dropped with a log line and is not kept for a later
        // frame; here that is the restart's load of level12.
        if (c.presses.size() > 1) {
            EXPECT_TRUE(logContains("scene load of level12 ignored"));
        }
    }
}

TEST_F(SceneFlow, DKeyUnlocksTheNextLevelForTheBoardAndReturnsToTheMenu) {
    loadNamed("level7"); // nextlevel "level8"
    run(1);
    // Checks that level8 is still locked, so the "on" read at the end can only come from the key
    // press.
    ASSERT_EQ(game().securePrefs().getString(keys::level(8)), "");
    // Another key comes first to show that a press by itself neither leaves the level nor unlocks
    // anything.
    game().input().pressKey("e");
    run(1);
    EXPECT_EQ(scene(), "level7") << "only the D key";
    game().input().pressKey(kUnlockKey);
    run(1);
    EXPECT_EQ(scene(), "main_level");
    // Written through the plain store; the board reads it through the secure store's fallback.
    EXPECT_EQ(game().prefs().plainString(keys::level(8)), "on");
    EXPECT_EQ(game().prefs().secureString(keys::level(8)), std::nullopt);
    EXPECT_EQ(game().securePrefs().getString(keys::level(8)), "on");
}

} // namespace
} // namespace lr
