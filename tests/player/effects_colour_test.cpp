// The colour cycles of UI images and sprites, and the magenta fade of colorimage.
#include <gtest/gtest.h>

#include "player/effects.h"
#include "test_support.h"

namespace lr {
namespace {

using nlohmann::json;

// The three list colours differ in alpha (1, 0.5, 0) as well as in hue, so a blend that left alpha
// out would fail the comparisons.
const Colour kRed{1, 0, 0, 1};
const Colour kGreen{0, 1, 0, 0.5f};
const Colour kBlue{0, 0, 1, 0};
// Marks an unpainted component: a blend of two colours above leaves red, green or blue at 0, so it
// cannot equal this.
const Colour kUntouched{0.3f, 0.3f, 0.3f, 0.3f};

json colourJson(Colour c) { return json::array({c.r, c.g, c.b, c.a}); }

// The cycle's behaviour name and the component on its own object that it paints.
struct CycleKind {
    const char* type;
    const char* component;
};

// Runs its tests once per cycle behaviour. loadCycle builds a scene with one Panel, run drives the
// clock, and expectShown reads the colour back from the component the parameter names.
class ColourCycleTest : public test::GameFixture, public ::testing::WithParamInterface<CycleKind> {
  protected:
    void loadCycle(const std::vector<Colour>& colours, int32_t index = 0) {
        json list = json::array();
        for (const Colour& c : colours)
            list.push_back(colourJson(c));
        json cycle = {{"type", GetParam().type}, {"m_colors", list}, {"Index", index}};
        load(json{
            {"name", "colours"},
            {"objects", json::array({{{"name", "Panel"},
                                      {GetParam().component, {{"colour", colourJson(kUntouched)}}},
                                      {"behaviours", json::array({cycle})}}})}});
    }
    // Returns a reference to the live colour, so a test can also overwrite it. Panel is looked up
    // on each call because tests load new scenes.
    Colour& shown() {
        SceneObject panel = obj("Panel");
        return std::string(GetParam().component) == "image" ? panel.image()->colour
                                                            : panel.sprite()->colour;
    }
    void expectShown(Colour expected, const char* when) {
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(shown()[i], expected[i], 1e-5f) << when;
    }
};

// Resetting the colour before each frame proves that this very frame painted. With one entry the
// blend runs from the colour to itself.
TEST_P(ColourCycleTest, OneColourIsShownSteadilyAndRepaintedButOnStepFrames) {
    const Colour only{0.2f, 0.4f, 0.6f, 0.8f};
    loadCycle({only});
    for (int frame = 1; frame <= 150; ++frame) {
        shown() = kUntouched;
        run();
        // The frame that reaches one second since the last step takes the step and paints nothing.
        bool stepFrame = frame == 60 || frame == 120;
        expectShown(stepFrame ? kUntouched : only, "frame");
    }
}

// Between steps the blend factor is the time since the last step. At clock 1.0 the pair moves on
// to green and blue, but the old colour stays for that frame.
TEST_P(ColourCycleTest, ThreeColoursBegunAtTwoTenthsOfASecond) {
    loadCycle({kRed, kGreen, kBlue});
    run(1, 0.2); // begins and first paints at clock 0.2: the step clock counts from 0
    expectShown(glm::mix(kRed, kGreen, 0.2f), "clock 0.2");
    run(1, 0.75);
    expectShown(glm::mix(kRed, kGreen, 0.95f), "clock 0.95");
    run(1, 0.05); // clock 1.0: a step, nothing painted
    expectShown(glm::mix(kRed, kGreen, 0.95f), "clock 1.0");
    run(1, 0.25);
    expectShown(glm::mix(kGreen, kBlue, 0.25f), "clock 1.25");
    run(1, 1.0); // clock 2.25: the next step
    // The step at 2.25 restarts the count there and not at 2.0, so the factor is now 0.5, not
    // 0.75. The last colour blends into the first.
    run(1, 0.5);
    expectShown(glm::mix(kBlue, kRed, 0.5f), "clock 2.75");
}

// The index goes from 0 to 1 only; catching up five steps would give 5 mod 3 = 2, blue to red. The
// step time becomes 5.5, so the frame at 6.0 is halfway.
TEST_P(ColourCycleTest, BegunLateStepsOnItsFirstFrameAndAdvancesOneColourPerStep) {
    loadCycle({kRed, kGreen, kBlue});
    run(1, 5.5); // five and a half steps overdue, yet only one step is taken
    expectShown(kUntouched, "first frame");
    run(1, 0.5);
    expectShown(glm::mix(kGreen, kBlue, 0.5f), "second frame");
}

TEST_P(ColourCycleTest, StandsStillAtTimeScaleZero) {
    loadCycle({kRed, kGreen, kBlue});
    run(1, 0.5);
    game().setTimeScale(0);
    // These 30 frames of 1/60 s would add 0.5 s and reach a step if the pause did not hold the
    // clock.
    run(30);
    expectShown(glm::mix(kRed, kGreen, 0.5f), "paused");
    game().setTimeScale(1);
    run(1, 0.25);
    expectShown(glm::mix(kRed, kGreen, 0.75f), "resumed");
}

TEST_P(ColourCycleTest, AnEmptyListPaintsNothing) {
    loadCycle({});
    run(120);
    expectShown(kUntouched, "empty list");
}

struct StartCase {
    int32_t index;
    Colour from, to;
};

// The index wraps to a non-negative remainder: 4 becomes 1, green, and -1 becomes 2, blue, where
// plain C++ % would leave -1. Index 2 also wraps its target colour to red.
TEST_P(ColourCycleTest, AStartIndexOutsideTheListIsTakenRoundIt) {
    const StartCase cases[] = {
        {1, kGreen, kBlue}, {2, kBlue, kRed}, {4, kGreen, kBlue}, {-1, kBlue, kRed}};
    for (const StartCase& c : cases) {
        makeGame();
        loadCycle({kRed, kGreen, kBlue}, c.index);
        run(1, 0.5);
        expectShown(glm::mix(c.from, c.to, 0.5f), ("Index " + std::to_string(c.index)).c_str());
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, ColourCycleTest,
                         ::testing::Values(CycleKind{"sidecolor", "image"},
                                           CycleKind{"sidecolorsp", "sprite"}),
                         [](const auto& info) { return std::string(info.param.type); });

struct TargetCase {
    const char* type;
    bool paintsImage;
};

class ColourCycleTarget : public test::GameFixture,
                          public ::testing::WithParamInterface<TargetCase> {};

// Panel carries both components, so painting the wrong one would show. A one-colour list gives
// plain red, which allows exact comparison.
TEST_P(ColourCycleTarget, PaintsOnlyItsOwnKindOfColour) {
    json cycle = {{"type", GetParam().type}, {"m_colors", json::array({colourJson(kRed)})}};
    load(json{{"name", "colours"},
              {"objects", json::array({{{"name", "Panel"},
                                        {"image", {{"colour", colourJson(kUntouched)}}},
                                        {"sprite", {{"colour", colourJson(kUntouched)}}},
                                        {"behaviours", json::array({cycle})}}})}});
    run();
    SceneObject panel = obj("Panel");
    EXPECT_EQ(panel.image()->colour, GetParam().paintsImage ? kRed : kUntouched);
    EXPECT_EQ(panel.sprite()->colour, GetParam().paintsImage ? kUntouched : kRed);
}

INSTANTIATE_TEST_SUITE_P(Targets, ColourCycleTarget,
                         ::testing::Values(TargetCase{"sidecolor", true},
                                           TargetCase{"sidecolorsp", false}),
                         [](const auto& info) { return std::string(info.param.type); });

class ColorImage : public test::GameFixture {};

TEST_F(ColorImage, StartsMagentaAndGreensWithTimeAndFrameLength) {
    load(json{
        {"name", "fade"},
        {"objects", json::array({{{"name", "Picture"},
                                  {"image", {{"colour", colourJson(kUntouched)}}},
                                  {"behaviours", json::array({{{"type", "colorimage"}}})}}})}});
    Colour& colour = obj("Picture").image()->colour;
    // The fade begins on this frame at clock 0.5, so elapsed time counts from there and green is
    // still 0.
    run(1, 0.5);
    EXPECT_EQ(colour, Colour(1, 0, 1, 1));
    run(1, 0.5); // 0.5 s since begin, over 5 s, times a 0.5 s frame
    EXPECT_NEAR(colour.g, 0.1f * 0.5f, 1e-6f);
    // Green is computed anew and not added up: it falls from 0.05 to 0.75 / 5 * 0.25 = 0.0375.
    run(1, 0.25); // 0.75 s since begin, times a 0.25 s frame
    EXPECT_NEAR(colour.g, 0.15f * 0.25f, 1e-6f);
    EXPECT_EQ(colour.r, 1.0f);
    EXPECT_EQ(colour.b, 1.0f);
    EXPECT_EQ(colour.a, 1.0f);
}

} // namespace
} // namespace lr
