// The pause panel family, the time-scale holders and the erase button.
#include <string>
#include <vector>

#include "core/progress_keys.h"
#include "host/prefs.h"
#include "menu_fixture.h"
#include "menus/menu_state.h"
#include "menus/pause_panels.h"

namespace lr::test {
namespace {

using nlohmann::json;

// Puts a pause behaviour on an object in a small canvas scene, queues its operations by name, then
// checks which objects are active and what the time scale is after the frame. One set of tests
// serves four behaviour types, with PanelKind saying where their expected results differ. The
// later tests use a one-object scene for behaviours that hold the time scale and for one that
// erases the stored preferences. The lss and menus flags live in the game's shared state, so a
// test can set them before a scene load or read them after one.
struct PanelKind {
    const char* type;
    bool withTexts;
    float pausedScale; // time scale once the pause step ran
};

// The scene starts in a look that is neither: everything shown.
json panelScene(const PanelKind& k) {
    json panel = {{"type", k.type},
                  {"pausebtn", "Canvas/Pause"},
                  {"Playbtn", "Canvas/Play"},
                  {"panel", "Canvas/Panel"}};
    // The Texts object is in the scene for every kind, but only a kind with withTexts is told its
    // path and has it checked.
    if (k.withTexts) panel["texts"] = "Canvas/Texts";
    return canvasScene("level3", {uiButton("Pause"),
                                  uiButton("Play"),
                                  uiObject("Panel"),
                                  uiObject("Texts"),
                                  {{"name", "Menu"}, {"behaviours", {panel}}}});
}

class PausePanels : public MenuFixture, public ::testing::WithParamInterface<PanelKind> {
  protected:
    void SetUp() override {
        load(panelScene(GetParam()));
        // Starts from a stopped clock, so the scale of 1 that expectPlaying wants has to be set by
        // the behaviour and cannot be a leftover default.
        game().setTimeScale(0);
        run(1, kDt);
    }
    // Names passed together are all queued before the same tick; separate calls to ops give each
    // list a frame of its own.
    void ops(const std::vector<std::string>& names) { call("Canvas/Menu", GetParam().type, names); }
    void expectPlaying() {
        EXPECT_TRUE(shown("Canvas/Pause"));
        EXPECT_FALSE(shown("Canvas/Play"));
        EXPECT_FALSE(shown("Canvas/Panel"));
        if (GetParam().withTexts) {
            EXPECT_FALSE(shown("Canvas/Texts"));
            EXPECT_FALSE(game().shared<menu3State>().lss);
        }
        EXPECT_EQ(game().time().timeScale, 1.0f);
    }
    void expectPaused() {
        EXPECT_FALSE(shown("Canvas/Pause"));
        EXPECT_TRUE(shown("Canvas/Play"));
        EXPECT_TRUE(shown("Canvas/Panel"));
        if (GetParam().withTexts) {
            EXPECT_TRUE(shown("Canvas/Texts"));
            EXPECT_TRUE(game().shared<menu3State>().lss);
        }
        // For menuselectcar this is 1: its panel opens like the others while time keeps running.
        EXPECT_EQ(game().time().timeScale, GetParam().pausedScale);
    }
};

TEST_P(PausePanels, BeginLeadsToPlayingOnTheFirstTick) { expectPlaying(); }

TEST_P(PausePanels, PauseThenPlay) {
    ops({"pause"});
    expectPaused();
    // Five ticks without a request must leave the paused look and scale as they are.
    run(5, kDt);
    expectPaused();
    ops({"play"});
    expectPlaying();
}

TEST_P(PausePanels, PauseAndPlayInOneFrameEndPlaying) {
    // Both requests are pending in one tick, and play has the last word.
    ops({"pause", "play"});
    expectPlaying();
}

TEST_P(PausePanels, WithdrawnRequestsChangeNothing) {
    // pause2 takes back a pause that has not been carried out yet, so the playing state from SetUp
    // remains.
    ops({"pause", "pause2"});
    expectPlaying();
    ops({"pause"});
    // The same holds the other way round: play2 cancels play, and the pause made one frame earlier
    // stays.
    ops({"play", "play2"});
    expectPaused();
}

INSTANTIATE_TEST_SUITE_P(Menus, PausePanels,
                         ::testing::Values(PanelKind{"menu", false, 0}, PanelKind{"menu3", true, 0},
                                           PanelKind{"menuselectcar", false, 1},
                                           PanelKind{"reversecar", false, 0}),
                         [](const auto& info) { return std::string(info.param.type); });

TEST_F(MenuFixture, Menu3LssSurvivesASceneLoad) {
    load(panelScene({"menu3", true, 0}));
    run(1, kDt);
    call("Canvas/Menu", "menu3", {"pause"});
    // The second scene has no menu3 behaviour that could set lss, so a true value afterwards must
    // have been carried over from the first.
    load(canvasScene("other", json::array()));
    run(1, kDt);
    EXPECT_TRUE(game().shared<menu3State>().lss);
}

// ---------------------------------------------------------------- scaletime and timescalestop

json holderScene(const std::string& type, bool active = true) {
    return {
        {"name", "hold"},
        {"objects", {{{"name", "Hold"}, {"active", active}, {"behaviours", {{{"type", type}}}}}}}};
}

TEST_F(MenuFixture, ScaletimeHoldsTheScaleByItsClassWideFlag) {
    // Raised before the load so that the clearing done by begin can be seen.
    game().shared<scaletimeState>().menus = true;
    load(holderScene("scaletime"));
    run(1, kDt);
    EXPECT_FALSE(game().shared<scaletimeState>().menus) << "begin clears the flag";
    EXPECT_EQ(game().time().timeScale, 1.0f);

    call("Hold", "scaletime", {"menuss"});
    EXPECT_EQ(game().time().timeScale, 0.0f);
    // Something else sets the scale back to 1 while the flag is up; the next tick has to force it
    // to 0 again.
    game().setTimeScale(1);
    run(1, kDt);
    EXPECT_EQ(game().time().timeScale, 0.0f) << "held on every tick";

    call("Hold", "scaletime", {"Stopmenus"});
    EXPECT_EQ(game().time().timeScale, 1.0f);
}

TEST_F(MenuFixture, TimescalestopHoldsZeroOnlyWhileActive) {
    load(holderScene("timescalestop"));
    run(1, kDt);
    EXPECT_EQ(game().time().timeScale, 0.0f);
    // Once its object is inactive the behaviour no longer writes the scale, so the 1 set from
    // outside survives the frame.
    obj("Hold").setActive(false);
    game().setTimeScale(1);
    run(1, kDt);
    EXPECT_EQ(game().time().timeScale, 1.0f);
}

// ---------------------------------------------------------------- menutools

TEST_F(MenuFixture, Menu2ErasesEveryKeyOnTheNextTickAndLaterWritesStay) {
    // The game must exist before the scene is loaded, because the keys are stored first and have
    // to be there when the behaviour starts.
    makeGame();
    SecurePrefs secure = game().securePrefs();
    PlainPrefs plain = game().plainPrefs();
    secure.setString(keys::level(12), "on");
    plain.setString(keys::level(8), "on");
    secure.setInt(keys::kHighscore, 50000);
    secure.setInt(keys::kTime, 2580);
    secure.setInt(keys::kAwards, 15000);
    secure.setInt(keys::kCar, 3);
    plain.setInt(keys::kMusicOff, 1);
    plain.setInt(keys::gate(12), 12);
    load(holderScene("menutools"));
    run(3, kDt);
    EXPECT_EQ(secure.getInt(keys::kCar), 3) << "nothing is erased before the button";

    call("Hold", "menutools", {"menu2"});
    // Checking the whole snapshot of both stores also catches a key that the reads below do not
    // name.
    const json all = game().prefs().snapshot();
    EXPECT_TRUE(all["plain"].empty()) << all.dump();
    EXPECT_TRUE(all["secure"].empty()) << all.dump();
    EXPECT_EQ(secure.getString(keys::level(12)), "");
    EXPECT_EQ(secure.getInt(keys::kCar), 0);
    EXPECT_EQ(plain.getInt(keys::kMusicOff), 0);

    // If the erase request stayed pending after its tick, one of the next three frames would wipe
    // this 5.
    secure.setInt(keys::kCar, 5);
    run(3, kDt);
    EXPECT_EQ(secure.getInt(keys::kCar), 5);
}

} // namespace
} // namespace lr::test
