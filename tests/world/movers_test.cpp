// Step movers and wall patrollers in a real game: per-frame steps along the parent's axes,
// the exact time-scale test, the self-removal of Mover, the shared road step and the walls.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "core/level_score.h"
#include "test_support.h"
#include "world/movers.h"
#include "world/world_state.h"

namespace lr {
namespace {

using nlohmann::json;

// A parent "Road" turned by 90° (its y axis points to world −x) holding "M" with `mover`.
json moverScene(json mover) {
    // M starts at the local origin, so its local position later is the whole distance it has
    // moved, with nothing to subtract.
    json m = {{"name", "M"}, {"position", {0, 0, 0}}, {"behaviours", json::array({mover})}};
    json road = {{"name", "Road"}, {"rotation", 90}, {"children", json::array({m})}};
    return {{"name", "movers"}, {"objects", json::array({road})}};
}

class Movers : public test::GameFixture {
  protected:
    vec3 local() { return obj("Road/M").localPosition(); }
};

struct StepCase {
    std::string type;
    vec3 perFrame; // local step per frame for s = 0.5 (class-wide s for Moveritems2)
};

// SetUp rebuilds the whole scene, so a test can call it again to start over. Moveritems2 takes its
// step from the shared state instead of a field, so its 0.5 goes there and its behaviour gets no
// "s".
class StepMovers : public Movers, public ::testing::WithParamInterface<StepCase> {
  protected:
    void SetUp() override {
        const StepCase& c = GetParam();
        json b = {{"type", c.type}};
        if (c.type == "Moveritems2")
            game().shared<Moveritems2State>().s = 0.5f;
        else
            b["s"] = 0.5;
        load(moverScene(b));
    }
    // A straight multiple is close enough for Moveritems2 too: its step loses 0.000001 per moving
    // frame, so ten frames fall short of 5 by only 0.000045, well inside the 0.001 tolerance.
    vec3 expectedAfter(int frames) {
        vec3 e = GetParam().perFrame * static_cast<float>(frames);
        return e;
    }
};

TEST_P(StepMovers, StepIsPerFrameAlongTheParentsAxis) {
    run(10, 1.0 / 60);
    vec3 p = local();
    EXPECT_NEAR(p.x, expectedAfter(10).x, 1e-3);
    EXPECT_NEAR(p.y, expectedAfter(10).y, 1e-3);
    // Along the parent's axes: the parent is turned by 90°.
    vec3 w = obj("Road/M").position();
    // A quarter turn maps local (x, y) to world (-y, x). A mover at local (0, 5) is therefore at
    // world (-5, 0).
    EXPECT_NEAR(w.x, -p.y, 1e-3);
    EXPECT_NEAR(w.y, p.x, 1e-3);
}

TEST_P(StepMovers, AtThirtyFramesASecondASecondCoversHalfTheDistance) {
    run(30, 1.0 / 30);
    float at30 = glm::length(local());
    // Besides putting M back at zero, this sets the shared Moveritems2 step to 0.5 again, since
    // the first run has changed it.
    SetUp(); // the scene again, from the start

    run(60, 1.0 / 60);
    float at60 = glm::length(local());
    // The step ignores frame length: 30 frames of 0.5 give 15 and 60 frames give 30, though both
    // runs last one second.
    EXPECT_NEAR(at30 * 2, at60, 1e-2);
}

TEST_P(StepMovers, StandStillUnlessTheTimeScaleIsExactlyOne) {
    // 0.999 is in the list to show that the test is for equality with 1 and not for a range around
    // it. Positions are compared exactly, so even a tiny scaled step would fail.
    for (float scale : {0.0f, 0.5f, 0.999f, 2.0f}) {
        vec3 before = local();
        game().setTimeScale(scale);
        run(20);
        EXPECT_EQ(local(), before) << "time scale " << scale;
    }
    // One frame at normal speed must move M. Without this, a mover that never works would pass the
    // loop above.
    game().setTimeScale(1);
    run(1);
    EXPECT_NE(glm::length(local()), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Table, StepMovers,
                         ::testing::Values(StepCase{"Mover", {0, 0.5f, 0}},
                                           StepCase{"Moveritems", {0, 0.5f, 0}},
                                           StepCase{"Moveritemsenemy", {0, 0.5f, 0}},
                                           StepCase{"Moverplanets", {0.5f, 0, 0}},
                                           // the shared step also grows by 0.000001 per frame
                                           StepCase{"Moveritems2", {0, 0.5f, 0}}),
                         [](const auto& info) { return info.param.type; });

TEST_F(Movers, NegativeStepMovesAgainstTheAxis) {
    load(moverScene({{"type", "Moveritemsenemy"}, {"s", -0.05}}));
    run(20);
    EXPECT_NEAR(local().y, -1.0f, 1e-4);
}

TEST_F(Movers, MoverPausedBeforeItsFirstMoveIsNotRemoved) {
    load(moverScene({{"type", "Mover"}, {"s", 0.1}}));
    game().setTimeScale(0);
    run(100, 0.25);
    // The 12.5 s are well past the five-second lifetime, so M survives only because the countdown
    // starts with the first move and not with loading.
    game().setTimeScale(0.5f);
    run(100, 0.25); // 12.5 s of scaled time, never a moving frame
    EXPECT_TRUE(obj("Road/M"));
}

TEST_F(Movers, MoverGoesFiveScaledSecondsAfterItsFirstMove) {
    load(moverScene({{"type", "Mover"}, {"s", 0.1}}));
    run(1, 0.25); // moves once at 0.25 s: removal due at 5.25 s
    game().setTimeScale(0.5f);
    // At half speed each 0.25 s frame adds 0.125 s, so 39 frames take the clock from 0.25 to 5.125
    // and the next one reaches 5.25. These are exact binary fractions, so no rounding can shift
    // the removal by a frame.
    run(39, 0.25); // 5.125 s: stands still, not removed
    EXPECT_TRUE(obj("Road/M"));
    EXPECT_NEAR(local().y, 0.1f, 1e-6);
    run(1, 0.25);
    EXPECT_FALSE(obj("Road/M"));
}

TEST_F(Movers, LaterMovingFramesDoNotPostponeTheRemoval) {
    load(moverScene({{"type", "Mover"}, {"s", 0.1}}));
    // M moves in all 20 frames. If each move restarted the countdown, M would still be there at
    // 5.25 s.
    run(20, 0.25);
    EXPECT_TRUE(obj("Road/M"));
    run(1, 0.25); // 5.25 s
    EXPECT_FALSE(obj("Road/M"));
}

TEST_F(Movers, MoverCostsSixtyPerTouchOfBuzz) {
    // A zero step keeps M in place. The hooks are called directly, so neither of the two added
    // objects needs a box or a body.
    json scene = moverScene({{"type", "Mover"}, {"s", 0.0}});
    scene["objects"].push_back({{"name", "Player"}, {"tag", "Buzz"}});
    scene["objects"].push_back({{"name", "Other"}, {"tag", "enemy"}});
    load(scene);
    run();
    auto& ui = game().shared<UIManagerState>();
    ui.score = 100;
    Mover* m = beh<Mover>("Road/M");
    m->hitBegin(obj("Player"));
    m->hitBegin(obj("Other"));
    EXPECT_EQ(ui.score.get(), 40);
    m->hitBegin(obj("Player"));
    EXPECT_EQ(ui.score.get(), -20);
    EXPECT_TRUE(obj("Road/M"));
}

class SharedStep : public Movers, public ::testing::WithParamInterface<int> {};

// Every Moveritems2 takes 0.000001 off the shared step on each moving frame.
TEST_P(SharedStep, GrowsByOneMillionthPerObjectPerFrame) {
    int n = GetParam();
    json objects = json::array();
    for (int i = 0; i < n; ++i)
        objects.push_back({{"name", lr::test::numbered("R", i)},
                           {"behaviours", json::array({{{"type", "Moveritems2"}}})}});
    load({{"name", "road"}, {"objects", objects}});
    auto& road = game().shared<Moveritems2State>();
    road.s = -0.1f;
    // The expected value repeats the same float subtraction in the same order, because the check
    // below is for exact equality and one multiplication could round differently. With three
    // objects that is 150 subtractions, ending near -0.10015.
    float expected = -0.1f, lastCopy = 0;
    for (int frame = 0; frame < 50; ++frame) {
        run();
        for (int i = 0; i < n; ++i) {
            // The copy comes before the subtraction, as in the behaviour: an object keeps the step
            // as it found it and then changes it for the next one.
            lastCopy = expected;
            expected -= 0.000001f;
        }
    }
    EXPECT_EQ(road.s, expected);
    EXPECT_NEAR(road.s, -0.1f - 50 * n * 0.000001f, 1e-6);
    // The last object of a frame copied the step after the others had grown it.
    EXPECT_EQ(beh<Moveritems2>(lr::test::numbered("R", n - 1))->ss, lastCopy);
}

INSTANTIATE_TEST_SUITE_P(OneTwoThree, SharedStep, ::testing::Values(1, 2, 3));

TEST_F(Movers, SharedStepIsCopiedButNotGrownWhilePaused) {
    load(moverScene({{"type", "Moveritems2"}}));
    auto& road = game().shared<Moveritems2State>();
    road.s = -0.2f;
    game().setTimeScale(0);
    run(10);
    EXPECT_EQ(road.s, -0.2f);
    EXPECT_EQ(beh<Moveritems2>("Road/M")->ss, -0.2f);
    EXPECT_EQ(local(), vec3(0));
}

// Two walls at x = ±3 and a patroller between them: a trigger wall turns it round.
json patrolScene(const std::string& type, float z) {
    // The walls are triggers, so they report the patroller's entry without blocking it; the turn
    // comes from its behaviour alone. With half-widths of 0.1 on both sides, the first touch comes
    // with its centre at about 2.8.
    json walls = json::array();
    for (auto [name, tag, x] :
         {std::tuple{"Left", "divarechap", -3.0}, {"Right", "divarerast", 3.0}})
        walls.push_back({{"name", name},
                         {"tag", tag},
                         {"position", {x, 0}},
                         {"box", {{"size", {0.2, 10}}, {"trigger", true}}}});
    json p = {{"name", "P"},
              {"position", {0, 0}},
              {"body", {{"type", "dynamic"}, {"gravityScale", 0}}},
              {"box", {{"size", {0.2, 0.2}}}},
              {"behaviours", json::array({{{"type", type}, {"z", z}}})}};
    walls.push_back(p);
    return {{"name", "patrol"}, {"objects", walls}};
}

TEST_F(Movers, PatrollerMovesPerSecondAtHalfSpeedWhenSlowed) {
    for (std::string type : {"movingenemy", "movingfish"}) {
        load(patrolScene(type, 1.0f));
        // Half a second at speed 1 gives 0.5, the next half second at half time adds 0.25, and the
        // paused one adds nothing.
        run(30, 1.0 / 60);
        EXPECT_NEAR(obj("P").position().x, 0.5f, 1e-3) << type;
        game().setTimeScale(0.5f);
        run(30, 1.0 / 60);
        EXPECT_NEAR(obj("P").position().x, 0.75f, 1e-3) << type;
        game().setTimeScale(0);
        run(30, 1.0 / 60);
        EXPECT_NEAR(obj("P").position().x, 0.75f, 1e-3) << type;
        // The loop goes on with the same game, and the next type's first check needs full speed.
        game().setTimeScale(1);
    }
}

TEST_F(Movers, SlowedTimeMovesPatrollersWhileStepMoversStand) {
    json scene = patrolScene("movingfish", 2.0f);
    scene["objects"].push_back(
        {{"name", "Planet"},
         {"behaviours", json::array({{{"type", "Moverplanets"}, {"s", 0.1}}})}});
    load(scene);
    game().setTimeScale(0.5f);
    run(60, 1.0 / 60);
    EXPECT_NEAR(obj("P").position().x, 1.0f, 1e-3);
    // At normal speed, 60 steps of 0.1 would have taken the planet to 6.
    EXPECT_EQ(obj("Planet").position().x, 0.0f);
}

TEST_F(Movers, PatrollerTurnsAtTheWallsAndFlipsItsSprite) {
    load(patrolScene("movingenemy", 2.0f));
    auto* p = beh<movingenemy>("P");
    float lo = 0, hi = 0;
    bool sawRight = false, sawLeft = false;
    // Ten seconds at speed 2 is 20 units of travel, enough to reach both walls, which are about
    // 5.6 apart for the patroller's centre.
    for (int i = 0; i < 600; ++i) {
        run(1, 1.0 / 60);
        float x = obj("P").position().x;
        lo = std::min(lo, x);
        hi = std::max(hi, x);
        // The sign of z is the direction of travel. It starts positive, so the first negative
        // value marks the turn at the right wall; only after that does a positive one count as the
        // turn at the left.
        if (p->z < 0 && !sawRight) {
            sawRight = true;
            EXPECT_EQ(obj("P").localScale(), vec3(3.225807f, 0.6024097f, 0));
        }
        if (sawRight && p->z > 0 && !sawLeft) {
            sawLeft = true;
            EXPECT_EQ(obj("P").localScale(), vec3(-3.225807f, 0.6024097f, 0));
        }
    }
    EXPECT_TRUE(sawRight);
    EXPECT_TRUE(sawLeft);
    // The outer limits show that it does not run through a wall, the inner ones that it gets close
    // to each wall before turning.
    EXPECT_GT(lo, -3.2f);
    EXPECT_LT(hi, 3.2f);
    EXPECT_LT(lo, -2.5f);
    EXPECT_GT(hi, 2.5f);
}

TEST_F(Movers, EnteringOneWallTwiceKeepsGoingIntoIt) {
    load(patrolScene("movingfish", 2.0f));
    run();
    auto* p = beh<movingfish>("P");
    p->zoneEnter(obj("Right"));
    p->zoneEnter(obj("Right"));
    // Each entry negates z whichever wall it is, so two entries cancel out: 2, -2, 2.
    EXPECT_EQ(p->z, 2.0f);
    p->zoneEnter(obj("Left"));
    EXPECT_EQ(p->z, -2.0f);
    // The scale depends on the wall and not on the direction: the left wall sets the negative x
    // scale even though z is now negative too.
    EXPECT_EQ(obj("P").localScale(), vec3(-3.225807f, 0.6024097f, 0));
    p->zoneEnter(obj("P")); // any other tag: nothing
    EXPECT_EQ(p->z, -2.0f);
}

} // namespace
} // namespace lr
