// The gift bought with 400000 points of the current score, the one-object button and reseter.
#include <gtest/gtest.h>

#include <optional>

#include "core/level_score.h"
#include "core/progress_keys.h"
#include "refill/refill_gates.h"
#include "test_support.h"

namespace lr {
namespace {

using nlohmann::json;

// Runs the gift, the show button and the reseter in one small scene on a headless game. Button
// presses are queued as operations, so each test runs at least one frame before it looks at the
// result. Purchases are checked in three places: the objects that are shown, the live score in the
// shared state and the values in the stored preferences.
constexpr double kFrame = 1.0 / 60.0;

class RefillGiftTest : public test::GameFixture {
  protected:
    json scene() {
        // Loc starts hidden while Unloc and Season start shown, the reverse of the locked look, so
        // a test that sees the locked look knows the behaviour set it and not the scene.
        return {
            {"name", "gift"},
            {"objects",
             {{{"name", "Loc"}, {"active", false}},
              {{"name", "Unloc"}},
              {{"name", "Season"}},
              {{"name", "Gift"},
               {"behaviours",
                {{{"type", "refill_gift"},
                  {"loc", "Loc"},
                  {"unloc", "Unloc"},
                  {"season3", "Season"}}}}},
              {{"name", "Hidden"}, {"active", false}},
              {{"name", "Shower"}, {"behaviours", {{{"type", "refill_gift2"}, {"N", "Hidden"}}}}},
              {{"name", "Reset"}, {"behaviours", {{{"type", "reseter"}}}}}}}};
    }
    GuardedInt& score() { return game().shared<UIManagerState>().score; }
    void open() { game().queueOperation(obj("Gift"), "refill_gift", "openbtn"); }
    bool unlockedLook() {
        return obj("Unloc").activeSelf() && obj("Season").activeSelf() && !obj("Loc").activeSelf();
    }
    // Not the plain opposite of unlockedLook: with a mix of shown and hidden objects both return
    // false, so tests that check the two together also catch a half-switched gift.
    bool lockedLook() {
        return !obj("Unloc").activeSelf() && !obj("Season").activeSelf() && obj("Loc").activeSelf();
    }
    // Empty when no score was ever stored, which keeps that apart from a stored 0.
    std::optional<float> storedScore() { return game().prefs().secureFloat(keys::kScore); }
};

TEST_F(RefillGiftTest, AFreshGiftShowsTheLockedLook) {
    load(scene());
    run(1, kFrame);
    EXPECT_TRUE(lockedLook());
    EXPECT_EQ(beh<refill_gift>("Gift")->i, 0);
}

TEST_F(RefillGiftTest, OpeningItAtThePrice) {
    struct Case {
        int score;
        bool bought;
        int scoreAfter;
    };
    // One point below the price, exactly the price, and above it: 1000000 - 400000 leaves 600000.
    const Case cases[] = {{399999, false, 399999}, {400000, true, 0}, {1000000, true, 600000}};
    for (const Case& c : cases) {
        // A new game for each case, or the purchase at 400000 would leave the gift already bought
        // for the 1000000 case.
        makeGame();
        load(scene());
        run(1, kFrame);
        score() = c.score;
        open();
        run(1, kFrame);
        EXPECT_EQ(unlockedLook(), c.bought) << c.score;
        EXPECT_EQ(lockedLook(), !c.bought) << c.score;
        EXPECT_EQ(score().get(), c.scoreAfter) << c.score;
        SecurePrefs prefs = game().securePrefs();
        EXPECT_EQ(prefs.getInt(keys::kGift), c.bought ? 10 : 0) << c.score;
        EXPECT_EQ(prefs.getInt(keys::kGiftTaken), c.bought ? 3 : 0) << c.score;
        EXPECT_EQ(storedScore(),
                  c.bought ? std::optional<float>(float(c.scoreAfter)) : std::nullopt);
        // Only the last case could pay again here, since its remaining 600000 still covers the
        // price.
        run(10, kFrame);
        EXPECT_EQ(score().get(), c.scoreAfter) << "the price is paid once";
    }
}

TEST_F(RefillGiftTest, ABoughtGiftKeepsItsLookAfterARestartAndIsNeverPaidTwice) {
    load(scene());
    run(1, kFrame);
    // Twice the price, so the 400000 left would pay for a second purchase and an unchanged score
    // shows that the gift refused it.
    score() = 800000;
    open();
    run(2, kFrame);
    ASSERT_EQ(score().get(), 400000);
    open();
    run(1, kFrame);
    EXPECT_EQ(score().get(), 400000);
    EXPECT_TRUE(unlockedLook());

    load(scene());
    run(5, kFrame);
    EXPECT_TRUE(unlockedLook());
    EXPECT_EQ(beh<refill_gift>("Gift")->i, 3);
    EXPECT_EQ(score().get(), 400000);
    open();
    run(1, kFrame);
    EXPECT_EQ(score().get(), 400000);
    EXPECT_TRUE(unlockedLook());
}

TEST_F(RefillGiftTest, TheSecondButtonShowsItsObject) {
    load(scene());
    run(1, kFrame);
    EXPECT_FALSE(obj("Hidden").activeSelf());
    game().queueOperation(obj("Shower"), "refill_gift2", "open");
    run(1, kFrame);
    EXPECT_TRUE(obj("Hidden").activeSelf());
}

TEST_F(RefillGiftTest, ReseterRemovesItsObjectWhileItsFlagIsSet) {
    game().shared<reseterState>().ssl = true;
    load(scene());
    run(3, kFrame);
    EXPECT_TRUE(obj("Reset")) << "begin clears the flag";
    // Set again after begin has run, with no new load, so this time the flag lasts into the next
    // frame and the object goes.
    game().shared<reseterState>().ssl = true;
    run(1, kFrame);
    EXPECT_FALSE(obj("Reset"));
}

} // namespace
} // namespace lr
