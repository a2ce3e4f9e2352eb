// The level gates with the real countdown: Shut → Waiting → Ready → Claimed, the early
// claim, closing the refill panel, gate 16's shut rule, gate 17's names and the board's
// removal of claimed gates at its next start.
#include <gtest/gtest.h>

#include <string>

#include "core/progress_keys.h"
#include "refill/refill_gates.h"
#include "refill/refill_state.h"
#include "test_support.h"

namespace lr {
namespace {

using nlohmann::json;

constexpr double kFrame = 1.0 / 60.0;

std::string num(const char* stem, int n) { return stem + std::to_string(n); }

/// A gate on its own object, with its claim, waiting and lock objects beside it.
json gateObjects(int n) {
    const bool odd = n == kOddNamesGate;
    json gate = {{"type", num("refillsd", n)},
                 {odd ? "z" : num("z_", n), num("Claim", n)},
                 {odd ? "z_9" : "z_1", num("Wait", n)},
                 {"N", num("Lock", n)},
                 {"main", "Panel"}};
    return {{{"name", num("Gate", n)}, {"behaviours", {gate}}},
            {{"name", num("Claim", n)}, {"active", false}},
            {{"name", num("Wait", n)}},
            {{"name", num("Lock", n)}}};
}

/// The refill board: countdown, panel, gates 12, 16, 17 and 41, and every LEV/REFILBTTN pair.
json boardScene(bool withTimer = true) {
    json objects = json::array();
    objects.push_back({{"name", "Canvas"},
                       {"ui", true},
                       {"children", {{{"name", "Clock"}, {"label", {{"text", ""}}}}}}});
    if (withTimer)
        objects.push_back({{"name", "Timer"},
                           {"behaviours", {{{"type", "Timer15"}, {"timerText", "Canvas/Clock"}}}}});
    objects.push_back({{"name", "Panel"}, {"active", false}});
    objects.push_back(
        {{"name", "Refill"}, {"behaviours", {{{"type", "openclosesd"}, {"main", "Panel"}}}}});
    for (int n : {12, 16, 17, 41})
        for (auto& o : gateObjects(n))
            objects.push_back(o);
    json board = {{"type", "shopping"}};
    for (int n = keys::kFirstGatedLevel; n <= keys::kLastGatedLevel; ++n) {
        objects.push_back({{"name", num("Lev", n)}});
        objects.push_back({{"name", num("RefilBtn", n)}});
        board[num("LEV", n)] = num("Lev", n);
        board[num("REFILBTTN", n)] = num("RefilBtn", n);
    }
    objects.push_back({{"name", "Board"}, {"behaviours", {board}}});
    return {{"name", "board"}, {"objects", objects}};
}

class RefillGatesTest : public test::GameFixture {
  protected:
    void storeLength(int seconds) {
        game().securePrefs().setInt(keys::kAwards, 15000);
        game().securePrefs().setInt(keys::kTime, seconds);
    }
    void call(const std::string& path, const std::string& type, const std::string& op) {
        game().queueOperation(obj(path), type, op);
    }
    void gateOp(int n, const char* op) { call(num("Gate", n), num("refillsd", n), op); }
    bool shown(const std::string& path) { return obj(path).activeSelf(); }
    float mins3() { return game().shared<Timer15State>().mins3; }
    int claimed(int n) { return game().plainPrefs().getInt(keys::gate(n)); }
    /// Runs frames until the countdown has run out (bounded).
    void runOut() {
        for (int f = 0; f < 600 && mins3() > 0; ++f)
            run(1, kFrame);
        ASSERT_LE(mins3(), 0.0f);
    }
};

TEST_F(RefillGatesTest, AGateFromShutThroughWaitingAndReadyToClaimed) {
    storeLength(2);
    load(boardScene());
    run(1, kFrame);
    EXPECT_TRUE(shown("Wait12"));
    EXPECT_FALSE(shown("Claim12"));

    gateOp(12, "open");
    run(1, kFrame);
    EXPECT_TRUE(game().shared<refillsdState<12>>().flag);
    EXPECT_TRUE(shown("Panel"));
    EXPECT_EQ(game().shared<openclosesdState>().sd, 0);
    EXPECT_GT(mins3(), 0.0f);
    EXPECT_TRUE(shown("Wait12"));
    EXPECT_FALSE(shown("Claim12"));

    runOut();
    run(1, kFrame);
    EXPECT_FALSE(shown("Wait12"));
    EXPECT_TRUE(shown("Claim12"));
    EXPECT_EQ(claimed(12), 0);

    gateOp(12, "backrefil");
    run(1, kFrame);
    EXPECT_EQ(claimed(12), 12);
    EXPECT_EQ(game().securePrefs().getInt(keys::gate(12)), 12);
    EXPECT_FALSE(obj("Gate12"));
    EXPECT_FALSE(obj("Lock12"));
    EXPECT_TRUE(obj("Lev12")); // the board drops the pair at its next start

    load(boardScene());
    run(1, kFrame);
    EXPECT_FALSE(obj("Lev12"));
    EXPECT_FALSE(obj("RefilBtn12"));
    EXPECT_TRUE(obj("Lev13"));
    // A new scene starts every gate in Shut, the claimed one included.
    EXPECT_FALSE(game().shared<refillsdState<12>>().flag);
}

TEST_F(RefillGatesTest, AClaimPressedWhileWaitingClaimsOnTheFirstReadyTick) {
    storeLength(1);
    load(boardScene());
    run(1, kFrame); // the first countdown call publishes the wait
    gateOp(12, "open");
    gateOp(12, "backrefil");
    run(1, kFrame);
    // Each frame's gate tick sees the wait published by the previous frame's countdown.
    float seenByTick = mins3();
    for (int f = 0; f < 600; ++f) {
        run(1, kFrame);
        if (!obj("Gate12")) break;
        EXPECT_GT(seenByTick, 0.0f) << "a Ready gate with an armed claim claims at once";
        EXPECT_EQ(claimed(12), 0);
        EXPECT_TRUE(shown("Wait12"));
        seenByTick = mins3();
    }
    EXPECT_FALSE(obj("Gate12"));
    EXPECT_LE(seenByTick, 0.0f);
    EXPECT_EQ(claimed(12), 12);
}

TEST_F(RefillGatesTest, ClosingThePanelShutsEveryGateAndHoldsTheCountdown) {
    storeLength(600);
    load(boardScene());
    run(1, kFrame);
    gateOp(12, "open");
    gateOp(41, "open");
    gateOp(12, "backrefil");
    run(120, kFrame);
    ASSERT_LT(mins3(), 599.0f);
    forEachGate([&]<int Level>() { game().shared<refillsdState<Level>>().flag = true; });

    call("Refill", "openclosesd", "close");
    run(1, kFrame);
    EXPECT_EQ(game().shared<openclosesdState>().sd, 1);
    EXPECT_FALSE(shown("Panel"));
    int stillOpen = 0;
    forEachGate([&]<int Level>() { stillOpen += game().shared<refillsdState<Level>>().flag; });
    EXPECT_EQ(stillOpen, 0);

    run(1, kFrame);
    EXPECT_EQ(obj("Canvas/Clock").label()->text, "09:59");
    EXPECT_FLOAT_EQ(mins3(), 600.0f);
    for (int n : {12, 41}) {
        EXPECT_TRUE(shown(num("Wait", n)));
        EXPECT_FALSE(shown(num("Claim", n)));
    }
    // The early claim of gate 12 stays armed but a shut gate never claims.
    run(300, kFrame);
    EXPECT_TRUE(obj("Gate12"));
    EXPECT_EQ(claimed(12), 0);
}

TEST_F(RefillGatesTest, ThePanelOpensFromItsOwnButton) {
    load(boardScene());
    run(1, kFrame);
    call("Refill", "openclosesd", "open");
    run(1, kFrame);
    EXPECT_TRUE(shown("Panel"));
    EXPECT_EQ(game().shared<openclosesdState>().sd, 0);
}

// A shut gate's look for the published wait; gate 16 shows it only while the wait runs.
TEST_F(RefillGatesTest, ShutLookOfGate16AndOfAnOrdinaryGate) {
    struct Case {
        int gate;
        float mins3;
        bool waitShown, claimShown;
    };
    const Case cases[] = {
        {16, 5, true, false}, {16, 0, false, true}, {16, -1, false, true},
        {12, 5, true, false}, {12, 0, true, false},
    };
    for (const Case& c : cases) {
        makeGame();
        load(boardScene(false));
        // Start from the look a Ready gate leaves behind.
        obj(num("Wait", c.gate)).setActive(false);
        obj(num("Claim", c.gate)).setActive(true);
        game().shared<Timer15State>().mins3 = c.mins3;
        run(3, kFrame);
        EXPECT_EQ(shown(num("Wait", c.gate)), c.waitShown) << c.gate << " at " << c.mins3;
        EXPECT_EQ(shown(num("Claim", c.gate)), c.claimShown) << c.gate << " at " << c.mins3;
    }
}

TEST_F(RefillGatesTest, Gate16FollowsTheCountdownOnceOpened) {
    load(boardScene(false));
    game().shared<Timer15State>().mins3 = 3;
    gateOp(16, "open");
    run(1, kFrame);
    EXPECT_TRUE(shown("Wait16"));
    game().shared<Timer15State>().mins3 = 0;
    run(1, kFrame);
    EXPECT_FALSE(shown("Wait16"));
    EXPECT_TRUE(shown("Claim16"));
}

TEST_F(RefillGatesTest, Gate17UsesItsOwnNamesAndLosesItsBoardPairOnTheFrameItIsClaimed) {
    load(boardScene(false));
    game().shared<Timer15State>().mins3 = 0;
    gateOp(17, "open");
    run(1, kFrame);
    EXPECT_FALSE(shown("Wait17"));
    EXPECT_TRUE(shown("Claim17"));

    // inapp claims at once, whatever the countdown shows.
    gateOp(12, "inapp");
    gateOp(17, "inapp");
    run(1, kFrame);
    EXPECT_EQ(claimed(17), 17);
    EXPECT_EQ(claimed(12), 12);
    EXPECT_FALSE(obj("Lev17"));
    EXPECT_FALSE(obj("RefilBtn17"));
    EXPECT_TRUE(obj("Lev12"));
    EXPECT_TRUE(obj("RefilBtn12"));
}

// Every gated level the board has, 41 … 52 included, loses its pair at every later start
// once its key holds its own number; any other number keeps the gate.
TEST_F(RefillGatesTest, TheBoardRemovesThePairsOfEveryClaimedLevelAtItsStart) {
    struct Case {
        int level, stored;
        bool removed;
    };
    const Case cases[] = {{9, 9, true},   {12, 13, false}, {30, 0, false}, {40, 40, true},
                          {41, 41, true}, {47, 46, false}, {52, 52, true}};
    for (const Case& c : cases)
        game().plainPrefs().setInt(keys::gate(c.level), c.stored);
    for (int restart = 0; restart < 2; ++restart) {
        load(boardScene(false));
        run(1, kFrame);
        for (const Case& c : cases) {
            EXPECT_EQ(!obj(num("Lev", c.level)), c.removed) << "level " << c.level;
            EXPECT_EQ(!obj(num("RefilBtn", c.level)), c.removed) << "level " << c.level;
        }
    }
}

} // namespace
} // namespace lr
