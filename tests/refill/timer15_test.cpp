// The refill countdown: its start label, the clock label, the published wait, the hold while
// the refill panel is closed, the run-out, and how many calls a long frame makes up.
#include <gtest/gtest.h>

#include <string>

#include "app/setup.h"
#include "core/progress_keys.h"
#include "refill/refill_state.h"
#include "refill/timer15.h"
#include "test_support.h"

namespace lr {
namespace {

using nlohmann::json;

// Copies the text of a label in its tick: ticks run after every begin and before the
// frame's scheduled calls, so it sees what begin left on the label.
class LabelProbe : public Behaviour {
  public:
    SceneObject target;
    std::string seen;
    static void describe(TypeBuilder<LabelProbe>& t) { t.field("target", &LabelProbe::target); }
    void tick() override {
        if (Label* l = target.label()) seen = l->text;
    }
};

const Registry& registryWithProbe() {
    static const Registry r = [] {
        Registry reg;
        registerAllBehaviours(reg);
        reg.add<LabelProbe>("LabelProbe");
        return reg;
    }();
    return r;
}

constexpr double kFrame = 1.0 / 60.0;

class Timer15Test : public test::GameFixture {
  protected:
    Timer15Test() : GameFixture(&registryWithProbe()) {}

    json scene(bool withLabel = true) {
        json timer = {{"type", "Timer15"}};
        if (withLabel) timer["timerText"] = "Canvas/Clock";
        return {{"name", "refill"},
                {"objects",
                 {{{"name", "Canvas"},
                   {"ui", true},
                   {"children", {{{"name", "Clock"}, {"label", {{"text", ""}}}}}}},
                  {{"name", "Timer"}, {"behaviours", {timer}}},
                  {{"name", "Probe"},
                   {"behaviours", {{{"type", "LabelProbe"}, {"target", "Canvas/Clock"}}}}}}}};
    }
    /// A stored length that begin keeps: only the first prize stage lets "time" differ from 2700.
    void storeLength(int seconds) {
        game().securePrefs().setInt(keys::kAwards, 15000);
        game().securePrefs().setInt(keys::kTime, seconds);
    }
    std::string clock() { return obj("Canvas/Clock").label()->text; }
    float mins3() { return game().shared<Timer15State>().mins3; }
    Timer15& timer() { return *beh<Timer15>("Timer"); }
};

TEST_F(Timer15Test, FreshInstallShowsTwentyMinutesThenCountsDownFromJustUnder45) {
    load(scene());
    run(1, kFrame);
    EXPECT_EQ(beh<LabelProbe>("Probe")->seen, " 20:00");
    EXPECT_EQ(game().securePrefs().getInt(keys::kTime), 2700);
    EXPECT_FLOAT_EQ(mins3(), 2700.0f);
    EXPECT_EQ(clock(), "44:59");
    const float afterFirstCall = timer().time;
    EXPECT_FLOAT_EQ(afterFirstCall, 2700.0f - static_cast<float>(kFrame));
    // The published wait lags one call behind the label.
    while (mins3() == 2700.0f)
        run(1, kFrame);
    EXPECT_FLOAT_EQ(mins3(), afterFirstCall);
}

// The label after the first call, which takes one frame off the stored length. Seconds are
// truncated, so the clock never reads ":60".
TEST_F(Timer15Test, ClockLabelAfterTheFirstCall) {
    struct Case {
        int stored;
        const char* label;
    };
    const Case cases[] = {{2700, "44:59"},
                          {3601, "60:00"},
                          {6001, "100:00"},
                          {61, "01:00"},
                          {60, "00:59"},
                          {1, "00:00"},
                          // No wait of 0 s or less is kept: it reads as the full 2700 s.
                          {0, "44:59"},
                          {-5, "44:59"}};
    for (const Case& c : cases) {
        makeGame();
        storeLength(c.stored);
        load(scene());
        run(1, 0.25);
        EXPECT_EQ(clock(), c.label) << "stored " << c.stored;
    }
}

TEST_F(Timer15Test, RunsOutToZeroAndStaysThere) {
    storeLength(1);
    load(scene());
    int frames = 0;
    while (clock() != " 00 :00" && frames < 200)
        run(1, kFrame), ++frames;
    ASSERT_EQ(clock(), " 00 :00");
    EXPECT_GT(mins3(), 0.0f); // the call that ran out published the last positive wait
    EXPECT_FLOAT_EQ(timer().time, 0.0f);
    run(120, kFrame);
    EXPECT_FLOAT_EQ(mins3(), 0.0f);
    EXPECT_EQ(clock(), " 00 :00");
}

TEST_F(Timer15Test, HeldAtTheStoredLengthWhileThePanelIsClosed) {
    game().shared<openclosesdState>().sd = 1;
    load(scene());
    run(30, kFrame);
    EXPECT_EQ(clock(), "44:59");
    EXPECT_FLOAT_EQ(mins3(), 2700.0f);
    EXPECT_FLOAT_EQ(timer().time, 2700.0f);
    game().shared<openclosesdState>().sd = 0;
    run(90, kFrame);
    EXPECT_EQ(clock(), "44:58");
    EXPECT_LT(mins3(), 2699.0f);
}

// Every call that fell due in a frame is made up, and each one takes the whole frame's delta
// time off the wait: a frame of 1 s makes 59 calls (60 periods of 0.01667 s are 1.0002 s).
TEST_F(Timer15Test, ALongFrameMakesUpEveryCallThatFellDue) {
    struct Case {
        double frame;
        int calls;
        const char* label;
    };
    const Case cases[] = {
        {0.01, 0, "44:59"}, {0.05, 2, "44:59"}, {0.05001, 3, "44:59"},
        {0.1, 5, "44:59"},  {0.5, 29, "44:45"}, {1.0, 59, "44:00"},
    };
    for (const Case& c : cases) {
        makeGame();
        load(scene());
        run(1, kFrame);
        const float before = timer().time;
        run(1, c.frame);
        const float taken = before - timer().time;
        EXPECT_NEAR(taken, c.calls * static_cast<float>(c.frame), 2e-3) << "frame " << c.frame;
        EXPECT_EQ(clock(), c.label) << "frame " << c.frame;
        if (c.calls > 0) {
            EXPECT_NEAR(mins3(), timer().time + static_cast<float>(c.frame), 2e-3);
        }
    }
}

TEST_F(Timer15Test, WithoutALabelNothingRunsAndTheWaitKeepsItsLastValue) {
    game().shared<Timer15State>().mins3 = 5;
    load(scene(false));
    run(60, kFrame);
    EXPECT_FLOAT_EQ(mins3(), 5.0f);
    EXPECT_FLOAT_EQ(timer().time, 2700.0f);
}

TEST_F(Timer15Test, EachBeginStartsTheWaitOverFromTheStoredLength) {
    storeLength(600);
    load(scene());
    run(120, kFrame);
    EXPECT_LT(mins3(), 599.0f);
    load(scene());
    run(1, kFrame);
    EXPECT_FLOAT_EQ(mins3(), 600.0f);
    EXPECT_EQ(clock(), "09:59");
}

} // namespace
} // namespace lr
