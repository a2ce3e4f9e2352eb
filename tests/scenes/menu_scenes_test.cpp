// The shipped menu scenes, played as a player would: the splash, then "main_level" with its
// board, refill gates, sound switch, garage and pause panel, pressed button by button.
#include <ostream>
#include <regex>
#include <string>

#include "app/sdl/render.h"
#include "core/level_score.h"
#include "core/progress_keys.h"
#include "menus/car_select.h"
#include "refill/refill_gates.h"
#include "refill/refill_state.h"
#include "test_support.h"
#include "world/world_state.h"

namespace lr::test {
namespace {

const std::string kScenes = std::string(LANERUSH_SOURCE_DIR) + "/scenes/";
constexpr double kDt = 1.0 / 60.0;

class MenuScenesTest : public GameFixture {
  protected:
    // The shipped scenes only: every scene the menu loads comes from the one folder, as in
    // the game (the test folder's stand-in "main_level" would otherwise win, being first).
    MenuScenesTest() { sceneDirs_ = {std::string(LANERUSH_SOURCE_DIR) + "/scenes"}; }
    /// The real menu from the source tree (the test folder holds a stand-in of that name).
    void startMenu() {
        loadNamed(kScenes + "main_level.json");
        run(1, kDt);
    }
    /// Clicks the middle of a button as the mouse would: the button must be the one the
    /// window finds under the pointer there (nothing covers it), then it is pressed.
    void click(const std::string& path, int frames = 1) {
        SceneObject b = obj(path);
        ASSERT_TRUE(b) << path;
        vec2 at = canvasToScreen(vec2(b.position()), game().screenSize());
        ASSERT_EQ(buttonAt(game(), at), b) << path << " is covered or not a button";
        game().queueButtonPress(b);
        run(frames, kDt);
    }
    void openGroup(int group) {
        click("Canvas/Home/PlayButton");
        click("Canvas/Levels/GroupButton" + std::to_string(group));
    }
    bool shown(const std::string& path) { return obj(path).activeInHierarchy(); }
    std::string text(const std::string& path) { return obj(path).label()->text; }
};

const std::string kPage1 = "Canvas/Levels/Group1/Strip/Page1/";

TEST_F(MenuScenesTest, TheSplashLeadsToTheMenuAfterItsWait) {
    loadNamed(kScenes + "splash.json");
    run(1, kDt);
    EXPECT_EQ(text("Canvas/Loading"), "Loading...");
    run(170, kDt);
    EXPECT_EQ(game().sceneName(), "splash");
    run(15, kDt);
    EXPECT_EQ(game().sceneName(), "main_level");
    EXPECT_TRUE(obj("Canvas/Home/PlayButton"));
}

TEST_F(MenuScenesTest, AFreshBoardOpensLevelOneOnly) {
    startMenu();
    EXPECT_EQ(game().securePrefs().getString(keys::level(1)), keys::kUnlocked);
    openGroup(1);
    EXPECT_FALSE(shown(kPage1 + "Level1/Lock"));
    EXPECT_TRUE(shown(kPage1 + "Level2/Lock"));
    click(kPage1 + "Level2");
    EXPECT_EQ(game().sceneName(), "main_level");
    click(kPage1 + "Level1");
    if (game().findScene(keys::level(1)))
        EXPECT_EQ(game().sceneName(), keys::level(1));
    else
        EXPECT_TRUE(logContains(keys::level(1))) << "no load of level1 was asked for";
}

TEST_F(MenuScenesTest, ALevelUnlockedElsewhereLosesItsLockWhenTheMenuComesBack) {
    makeGame();
    game().plainPrefs().setString(keys::level(2), keys::kUnlocked); // the D key of level 1
    startMenu();
    openGroup(1);
    EXPECT_FALSE(shown(kPage1 + "Level2/Lock"));
    EXPECT_TRUE(shown(kPage1 + "Level3/Lock"));
}

// Each gate's open button shows the refill panel with a running countdown; once it has run
// out the gate's claim button opens the level's gate for good.
struct GateCase {
    int group;
    int level;
    int page;
};
void PrintTo(const GateCase& c, std::ostream* os) { *os << "gate " << c.level; }
class MenuScenesGateTest : public MenuScenesTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(MenuScenesGateTest, OpenShowsTheCountdownAndAClaimAfterItRunsOut) {
    const GateCase& c = GetParam();
    const std::string strip = "Canvas/Levels/Group" + std::to_string(c.group) + "/Strip/Page";
    const std::string gate = strip + std::to_string(c.page) + "/Gate" + std::to_string(c.level);
    startMenu();
    openGroup(c.group);
    for (int p = 1; p < c.page; ++p)
        click(strip + std::to_string(p) + "/Next", 120);
    EXPECT_FALSE(shown("Canvas/RefillPanel"));
    click(gate + "/Refill", 3);
    EXPECT_TRUE(shown("Canvas/RefillPanel"));
    EXPECT_TRUE(std::regex_match(text("Canvas/RefillPanel/Countdown"), std::regex("44:5\\d")))
        << text("Canvas/RefillPanel/Countdown");
    EXPECT_FALSE(shown(gate + "/Claim"));
    run(300, 10.0); // 50 minutes of waiting with the panel open
    EXPECT_EQ(text("Canvas/RefillPanel/Countdown"), " 00 :00");
    ASSERT_TRUE(shown(gate + "/Claim"));
    EXPECT_FALSE(shown(gate + "/Refill"));
    click(gate + "/Claim");
    EXPECT_EQ(game().plainPrefs().getInt(keys::gate(c.level)), c.level);
    EXPECT_FALSE(obj(gate));
}

INSTANTIATE_TEST_SUITE_P(Gates, MenuScenesGateTest,
                         ::testing::Values(GateCase{1, 9, 1}, GateCase{1, 17, 2},
                                           GateCase{2, 40, 1}, GateCase{2, 52, 2}));

TEST_F(MenuScenesTest, ClosingTheRefillPanelHoldsTheCountdownAndShutsTheGate) {
    startMenu();
    openGroup(1);
    click(kPage1 + "Gate12/Block", 120);
    click("Canvas/RefillPanel/CloseButton", 2);
    EXPECT_FALSE(shown("Canvas/RefillPanel"));
    EXPECT_EQ(game().shared<openclosesdState>().sd, 1);
    EXPECT_FLOAT_EQ(game().shared<Timer15State>().mins3, float(keys::kRefillSeconds));
    EXPECT_FALSE(game().shared<refillsdState<12>>().flag);
    EXPECT_TRUE(shown(kPage1 + "Gate12/Refill"));
}

TEST_F(MenuScenesTest, AScoreInAPrizeWindowShowsThePrizeNoticeOnTheMenu) {
    makeGame();
    game().shared<UIManagerState>().score += 16000; // the last level's score
    startMenu();
    run(1, kDt);
    EXPECT_TRUE(shown("Canvas/Notice"));
    EXPECT_NE(text("Canvas/Notice/Text").find("43"), std::string::npos)
        << text("Canvas/Notice/Text");
    EXPECT_EQ(game().securePrefs().getInt(keys::kTime), keys::kRefillSeconds - 120);
}

TEST_F(MenuScenesTest, TheSoundButtonMutesAndUnmutes) {
    startMenu();
    EXPECT_FLOAT_EQ(game().listenerVolume, 0.5f);
    const std::string sound = "Canvas/Home/DrawerDock/Drawer/SoundButton";
    click("Canvas/Home/DrawerDock/Drawer/Handle", 60); // the drawer rises into view
    click(sound);
    EXPECT_FLOAT_EQ(game().listenerVolume, 0.0f);
    EXPECT_EQ(game().plainPrefs().getInt(keys::kMusicOff), 1);
    EXPECT_EQ(obj(sound).image()->picture, "sound_off");
    click(sound);
    EXPECT_FLOAT_EQ(game().listenerVolume, 0.5f);
    EXPECT_EQ(game().plainPrefs().getInt(keys::kMusicOff), 0);
}

TEST_F(MenuScenesTest, PauseHoldsTheGameUntilResume) {
    startMenu();
    click("Canvas/PauseButton", 2);
    EXPECT_TRUE(shown("Canvas/PausePanel"));
    EXPECT_FALSE(shown("Canvas/PauseButton"));
    EXPECT_EQ(game().time().timeScale, 0.0f);
    click("Canvas/PausePanel/ResumeButton");
    EXPECT_FALSE(shown("Canvas/PausePanel"));
    EXPECT_EQ(game().time().timeScale, 1.0f);
}

// The garage: a car button stores the choice at once; DONE brings the menu back, which puts
// that car's speed on the road.
struct CarCase {
    int button;
    float step;
};
void PrintTo(const CarCase& c, std::ostream* os) { *os << "car " << c.button; }
class MenuScenesGarageTest : public MenuScenesTest,
                             public ::testing::WithParamInterface<CarCase> {};

TEST_P(MenuScenesGarageTest, ChoosingACarStoresItAndDoneAppliesItsSpeed) {
    const CarCase& c = GetParam();
    const std::string car = std::to_string(c.button);
    startMenu();
    click("Canvas/Home/CarsButton");
    EXPECT_TRUE(shown("Canvas/CarScreen"));
    click("Canvas/CarScreen/Choose/Choose" + car, 2);
    EXPECT_EQ(game().securePrefs().getInt(keys::kCar), c.button - 1);
    EXPECT_TRUE(shown("Canvas/CarScreen/Turntable/Car" + car));
    click("Canvas/CarScreen/DoneButton", 2);
    EXPECT_EQ(game().sceneName(), "main_level");
    EXPECT_EQ(game().shared<SelectcarsState>().i, c.button - 1);
    EXPECT_FLOAT_EQ(game().shared<Moveritems2State>().s, c.step);
    EXPECT_TRUE(obj("Canvas/CarScreen/Badges/Badge" + car).activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Cars, MenuScenesGarageTest,
                         ::testing::Values(CarCase{1, -0.016f}, CarCase{2, -0.1f},
                                           CarCase{3, -0.16f}, CarCase{4, -0.026f},
                                           CarCase{5, -0.076f}, CarCase{6, -0.036f}));

} // namespace
} // namespace lr::test
