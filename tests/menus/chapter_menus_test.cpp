// Chapter switches, level groups and the six page sliders, driven by their button operations.
#include <string>
#include <vector>

#include "menu_fixture.h"
#include "menus/chapter_menus.h"

namespace lr::test {
namespace {

using nlohmann::json;

// ---------------------------------------------------------------- main_menu_asli

struct ChapterCase {
    const char* name;
    std::vector<std::string> ops; // pressed before the same tick
    bool chapter1, chapter2, panel;
};

class ChapterSwitch : public MenuFixture, public ::testing::WithParamInterface<ChapterCase> {};

TEST_P(ChapterSwitch, NextTickShowsTheChapterAsked) {
    const ChapterCase& c = GetParam();
    load(canvasScene("main_level", {uiObject("Chapter1"),
                                    uiObject("Chapter2", false),
                                    uiObject("Panel"),
                                    {{"name", "Menu"},
                                     {"behaviours",
                                      {{{"type", "main_menu_asli"},
                                        {"chapter1", "Canvas/Chapter1"},
                                        {"chapter2", "Canvas/Chapter2"},
                                        {"panel", "Canvas/Panel"}}}}}}));
    run(1, kDt);
    // Stopped on purpose: the final check of 1.0 then shows that the menu's tick set the scale
    // back, not that it was never touched.
    game().setTimeScale(0);
    // The helper presses the operations and also runs the tick that handles them, so the look can
    // be checked straight after it.
    call("Canvas/Menu", "main_menu_asli", c.ops);
    EXPECT_EQ(shown("Canvas/Chapter1"), c.chapter1);
    EXPECT_EQ(shown("Canvas/Chapter2"), c.chapter2);
    EXPECT_EQ(shown("Canvas/Panel"), c.panel);
    EXPECT_EQ(game().time().timeScale, 1.0f);
}

// The last two rows press the same two operations in opposite orders and expect the same look:
// when both are asked for in one tick, chapter 2 wins whatever the order.
INSTANTIATE_TEST_SUITE_P(
    Menus, ChapterSwitch,
    ::testing::Values(
        ChapterCase{"chapter2Alone", {"chapter2s"}, false, true, false},
        ChapterCase{"bothChapter2Last", {"chapter1s", "chapter2s"}, false, true, false},
        ChapterCase{"bothOtherOrder", {"chapter2s", "chapter1s"}, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- menu_mainlevel

class LevelGroups : public MenuFixture {
  protected:
    // Only loads the scene. No tick has run yet, so each test calls run(1, kDt) first to bring the
    // menu to its opening look.
    void SetUp() override {
        json children = json::array();
        json menu = {{"type", "menu_mainlevel"}, {"panel", "Canvas/Panel"}};
        for (int g = 1; g <= 3; ++g) {
            const std::string id = std::to_string(g);
            children.push_back(uiObject("Group" + id));
            children.push_back(uiButton("Btn" + id));
            // The menu finds its groups and buttons by these numbered fields, so the names here
            // and the paths of the objects pushed above must keep the same number.
            menu["levels" + id] = "Canvas/Group" + id;
            menu["btn" + id] = "Canvas/Btn" + id;
        }
        children.push_back(uiObject("Panel"));
        children.push_back({{"name", "Menu"}, {"behaviours", {menu}}});
        load(canvasScene("main_level", children));
    }
    /// Shown flags of Group1..3, Btn1..3 and Panel.
    std::vector<bool> look() {
        std::vector<bool> v;
        for (const char* p : {"Group1", "Group2", "Group3", "Btn1", "Btn2", "Btn3", "Panel"})
            v.push_back(shown(std::string("Canvas/") + p));
        return v;
    }
    // The look with no group open, in the order look() returns: groups hidden, buttons shown,
    // panel hidden. The rows that go back or withdraw a request spell out the same seven values.
    const std::vector<bool> buttons{false, false, false, true, true, true, false};
};

TEST_F(LevelGroups, FirstTickShowsTheGroupButtons) {
    run(1, kDt);
    EXPECT_EQ(look(), buttons);
}

struct GroupCase {
    const char* name;
    std::vector<std::string> ops;
    std::vector<bool> look; // Group1..3, Btn1..3, Panel
};

class LevelGroupCases : public LevelGroups, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(LevelGroupCases, RequestsOfOneFrameRunInOrder) {
    // Lets the menu reach the button look first, so the requests start from there and not from the
    // scene's own state, where everything is shown.
    run(1, kDt);
    call("Canvas/Menu", "menu_mainlevel", GetParam().ops);
    EXPECT_EQ(look(), GetParam().look);
}

// An open group hides the three buttons and shows the panel. In level1And3 the later request
// replaces the earlier one, leaving group 3 alone. In level2Withdrawn, level2sp takes back level2
// before the tick acts on it, so the buttons stay.
INSTANTIATE_TEST_SUITE_P(
    Menus, LevelGroupCases,
    ::testing::Values(
        GroupCase{"level2", {"level2"}, {false, true, false, false, false, false, true}},
        GroupCase{"level3", {"level3"}, {false, false, true, false, false, false, true}},
        GroupCase{"level2ThenBack",
                  {"level2", "bazgashts"},
                  {false, false, false, true, true, true, false}},
        GroupCase{"level2Withdrawn",
                  {"level2", "level2sp"},
                  {false, false, false, true, true, true, false}},
        GroupCase{
            "level1And3", {"level1", "level3"}, {false, false, true, false, false, false, true}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelGroups, BackWithdrawnLeavesTheGroupShown) {
    run(1, kDt);
    // A call of its own, so that group 1 is already open when the next tick gets the back request
    // and its withdrawal together.
    call("Canvas/Menu", "menu_mainlevel", {"level1"});
    call("Canvas/Menu", "menu_mainlevel", {"bazgashts", "bazgashtsp"});
    EXPECT_EQ(look(), (std::vector<bool>{true, false, false, false, false, false, true}));
}

// ---------------------------------------------------------------- page sliders

// A strip under a parent at x = 500, so world and local positions differ.
json sliderScene(json behaviour, vec3 local, json extra = json::array()) {
    json objects = {{{"name", "Parent"},
                     {"position", {500, 0, 0}},
                     {"children",
                      {{{"name", "Strip"},
                        {"position", {local.x, local.y, local.z}},
                        {"behaviours", {std::move(behaviour)}}}}}}};
    // The extra objects are roots beside Parent, so tests reach them by bare name and their
    // positions are world positions, without the 500 that Parent adds.
    for (auto& e : extra)
        objects.push_back(e);
    return {{"name", "sliders"}, {"objects", objects}};
}

class Sliders : public MenuFixture {
  protected:
    SceneObject strip() { return obj("Parent/Strip"); }
    // Runs one tick after the presses, as call does. The strip has therefore made its first step
    // when this returns, and tests that count frames start at 1.
    void page(const std::string& type, const std::vector<std::string>& ops) {
        call("Parent/Strip", type, ops);
    }
};

TEST_F(Sliders, SlideppStopsOnTheFirstFrameAtOrBelowItsTarget) {
    // y and z are given values other than 0 so that the checks after the stop can show that the
    // slide changes x alone.
    load(sliderScene({{"type", "slidepp"}}, {0, 7, 3}));
    run(1, kDt);
    page("slidepp", {"page2"});
    float previous = 0;
    int frames = 1;
    // On leaving the loop, previous holds the last x above -956 and the strip the first x at or
    // below it, so the two differ by exactly one step. The limit of 200 frames ends the loop if
    // the strip never arrives.
    while (strip().localPosition().x > -956.0f && frames < 200) {
        previous = strip().localPosition().x;
        run(1, kDt);
        ++frames;
    }
    const vec3 stopped = strip().localPosition();
    EXPECT_GT(previous, -956.0f);
    EXPECT_LE(stopped.x, -956.0f);
    EXPECT_NEAR(previous - stopped.x, 1000.0 * kDt, 1e-3) << "1000 units per second";
    EXPECT_EQ(stopped.y, 7.0f);
    EXPECT_EQ(stopped.z, 3.0f);
    run(30, kDt);
    EXPECT_EQ(strip().localPosition(), stopped) << "the flag is cleared";

    page("slidepp", {"page1"});
    run(10, kDt);
    EXPECT_EQ(strip().localPosition(), stopped) << "a page already passed does nothing";

    page("slidepp", {"page3"});
    run(60, kDt);
    // The strip stops on the first frame at or below -1365, so it may overshoot, but by no more
    // than one step of 1000 * kDt. The extra 1e-3 allows for float rounding.
    EXPECT_LE(strip().localPosition().x, -1365.0f);
    EXPECT_GT(strip().localPosition().x, -1365.0f - 1000.0f * static_cast<float>(kDt) - 1e-3f);
}

TEST_F(Sliders, SlideMovesInWorldSpaceAndShowsThePageAfter) {
    json pages = json::array();
    json slider = {{"type", "slide"}};
    // Only Page1 starts active. Pressing page k hides Page k and shows the one after it, so the
    // six presses need seven pages.
    for (int k = 1; k <= 7; ++k) {
        pages.push_back({{"name", "Page" + std::to_string(k)}, {"active", k == 1}});
        slider["menusss" + std::to_string(k)] = "Page" + std::to_string(k);
    }
    // The local x of -500 and the parent's 500 give world 0, to the right of the target -152.
    // Measured locally, the strip would start beyond the target and never move, so this start
    // tells the two spaces apart.
    load(sliderScene(slider, {-500, 0, 0}, pages)); // world x = 0
    run(1, kDt);
    page("slide", {"page1"});
    // The pages switch in the tick of the press itself, while the strip has only begun to move.
    EXPECT_FALSE(shown("Page1"));
    EXPECT_TRUE(shown("Page2"));
    run(60, kDt);
    const float x = strip().position().x;
    EXPECT_LT(x, -152.0f);
    EXPECT_GT(x, -152.0f - 1000.0f * static_cast<float>(kDt) - 1e-3f);
    run(10, kDt);
    EXPECT_EQ(strip().position().x, x) << "below the target the raised flag does nothing";

    // Pressed without page2 before it: the switch depends on the page asked for, not on the page
    // now shown. Page3 was hidden from the start, so Page4 is the one that changes.
    page("slide", {"page3"});
    EXPECT_FALSE(shown("Page3"));
    EXPECT_TRUE(shown("Page4"));
}

TEST_F(Sliders, SlidechapStepsByZzUntilAtOrBeyondTheTarget) {
    // zz is the distance moved in a frame, not multiplied by the frame time: one tick takes x from
    // -400 to -390.
    load(sliderScene({{"type", "slidechap"}, {"zz", 10}}, {-400, 5, 9}));
    run(1, kDt);
    page("slidechap", {"page1"});
    EXPECT_EQ(strip().localPosition(), vec3(-390, 5, 0)) << "z is set to 0";
    // From -390, 24 more steps reach -150, still short of -149, and the 25th reaches -140 and ends
    // the slide. The remaining 15 frames show that it stays there.
    run(40, kDt);
    EXPECT_EQ(strip().localPosition().x, -140.0f) << "the first step at or beyond -149";
}

TEST_F(Sliders, SlidechapOnItsTargetExactlyDoesNothing) {
    // Starts exactly on page1's target. If being on it did not count as arrived, the first tick
    // would already move the strip to -139.
    load(sliderScene({{"type", "slidechap"}, {"zz", 10}}, {-149, 0, 0}));
    run(1, kDt);
    page("slidechap", {"page1"});
    run(5, kDt);
    EXPECT_EQ(strip().localPosition().x, -149.0f);
}

struct PerCase {
    const char* name;
    std::vector<std::string> ops;
    float frames; // frames' worth of movement to the right
};

class SlideperCases : public Sliders, public ::testing::WithParamInterface<PerCase> {};

TEST_P(SlideperCases, OneFrameOfMovementPerPress) {
    load(sliderScene({{"type", "slideper"}, {"zz", 2}}, {0, 0, 0}));
    run(1, kDt);
    page("slideper", GetParam().ops);
    // Here zz multiplies a speed of 1000 units per second, so with zz at 2 a frame moves 2000 *
    // kDt. The 500 in the checks is the parent's x, as position() is in world space.
    const float oneFrame = 1000.0f * 2.0f * static_cast<float>(kDt);
    EXPECT_NEAR(strip().position().x, 500.0f + GetParam().frames * oneFrame, 1e-3);
    run(10, kDt);
    EXPECT_NEAR(strip().position().x, 500.0f + GetParam().frames * oneFrame, 1e-3)
        << "the flags are cleared at the end of the tick";
}

// page1 and page2 in one tick cancel out, -1 + 1 = 0. stoppage1 takes page1 back before the tick
// moves anything, and page3 moves nothing.
INSTANTIATE_TEST_SUITE_P(Menus, SlideperCases,
                         ::testing::Values(PerCase{"page1Left", {"page1"}, -1},
                                           PerCase{"page2Right", {"page2"}, 1},
                                           PerCase{"both", {"page1", "page2"}, 0},
                                           PerCase{"withdrawn", {"page1", "stoppage1"}, 0},
                                           PerCase{"page3Unused", {"page3"}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Sliders, SlideupPage2WhileDownIsDroppedAndPage1RaisesThePanel) {
    // An s of 0 means the panel is down and 1 that it is up. zz is the rise in one frame, so the
    // way from 0 to 650 takes 65 steps of 10.
    load(sliderScene({{"type", "slideup"}, {"zz", 10.0}, {"s", 0}}, {3, 0, 0}));
    run(1, kDt);
    page("slideup", {"page2"});
    EXPECT_EQ(strip().localPosition(), vec3(3, 0, 0)) << "a sink asked for while down";

    page("slideup", {"page1"});
    int frames = 1;
    // While s is still 0, y must be ten times the frames run, the first of them inside page(). The
    // check therefore fails on a skipped or doubled step as well as on a wrong end.
    while (strip().get<slideup>()->s == 0 && frames < 200) {
        EXPECT_EQ(strip().localPosition().y, 10.0f * static_cast<float>(frames));
        run(1, kDt);
        ++frames;
    }
    EXPECT_EQ(strip().localPosition().y, 650.0f);
    EXPECT_EQ(strip().get<slideup>()->s, 1);
    run(10, kDt);
    EXPECT_EQ(strip().localPosition().y, 650.0f) << "the dropped sink does not come back";

    page("slideup", {"page1"});
    EXPECT_EQ(strip().localPosition().y, 650.0f) << "a rise asked for while up";

    // With the panel up, the sink is accepted this time; it ends at exactly 0 and sets s back to
    // 0.
    page("slideup", {"page2"});
    run(100, kDt);
    EXPECT_EQ(strip().localPosition().y, 0.0f);
    EXPECT_EQ(strip().get<slideup>()->s, 0);
}

TEST_F(Sliders, SlideppbPlacesTheFirstPageBetweenStartAndEnd) {
    load(sliderScene(
        {{"type", "slideppb"}, {"zz", 1}, {"u", 6}, {"start", "Start"}, {"end", "End"}}, {0, 0, 0},
        {{{"name", "Start"}, {"position", {100, 20, 0}}},
         {{"name", "End"}, {"position", {200, 20, 0}}}}));
    run(1, kDt);
    page("slideppb", {"page1"});
    // The share of the way from Start to End: the frame time multiplied by u. With a frame of 1/60
    // s it would be 0.1, placing the strip at 100 + 100 * 0.1 = 110.
    const float f = static_cast<float>(kDt) * 6.0f;
    EXPECT_NEAR(strip().position().x, 100.0f + 100.0f * f, 1e-3);
    run(5, kDt);
    EXPECT_NEAR(strip().position().x, 100.0f + 100.0f * f, 1e-3)
        << "each frame places it again from start, it does not creep on";
    // Both markers have y at 20 while the strip began at 0, so the strip is placed on their line,
    // not just moved along x.
    EXPECT_NEAR(strip().position().y, 20.0f, 1e-6);
}

} // namespace
} // namespace lr::test
