// The refill prizes: each window in order lowers the stored length by 120 s once, the notice
// windows show the remaining length, and scores between or across windows grant nothing.
#include <gtest/gtest.h>

#include <string>

#include "core/level_score.h"
#include "core/progress_keys.h"
#include "refill/refill_state.h"
#include "refill/timer15.h"
#include "test_support.h"

namespace lr {
namespace {

using nlohmann::json;

constexpr double kFrame = 1.0 / 60.0;
const std::string kPrize = "Your Prize -120s :   Refill Time ";
const std::string kNotice = "  Refill Time ";

class AwardsTest : public test::GameFixture {
  protected:
    json scene() {
        return {{"name", "prizes"},
                {"objects",
                 {{{"name", "Canvas"},
                   {"ui", true},
                   {"children",
                    {{{"name", "Notice"},
                      {"children", {{{"name", "Text"}, {"label", {{"text", ""}}}}}}}}}},
                  {{"name", "Prizes"},
                   {"behaviours",
                    {{{"type", "awards"},
                      {"texts", "Canvas/Notice/Text"},
                      {"sn", "Canvas/Notice"},
                      {"sec", 0.5}}}}}}}};
    }
    void store(int stage, int length) {
        game().securePrefs().setInt(keys::kAwards, stage);
        game().securePrefs().setInt(keys::kTime, length);
    }
    /// Puts the score at `s` and runs one frame.
    void scoreFrame(int s) {
        game().shared<UIManagerState>().score = s;
        run(1, kFrame);
    }
    int stored() { return game().securePrefs().getInt(keys::kTime); }
    int stage() { return game().securePrefs().getInt(keys::kAwards); }
    std::string text() { return obj("Canvas/Notice/Text").label()->text; }
    bool noticeUp() { return obj("Canvas/Notice").activeSelf(); }
};

TEST_F(AwardsTest, BeginHidesTheNoticeAndSetsTheTexts) {
    store(0, 1234);
    load(scene());
    scoreFrame(-1);
    auto& a = *beh<awards>("Prizes");
    EXPECT_FALSE(noticeUp());
    EXPECT_EQ(a.time, 1234);
    EXPECT_EQ(a.aewards, "Your Prize -120s : ");
    EXPECT_EQ(a.time1, "  Refill Time ");
    EXPECT_EQ(a.min, " Min");
}

// The whole run of prizes and notices of one installation, in order.
TEST_F(AwardsTest, EachWindowInOrder) {
    struct Step {
        int score;
        int storedAfter;
        int stageAfter;
        std::string text;
    };
    const Step steps[] = {
        {0, 2700, 0, ""},
        {16000, 2580, 15000, kPrize + "43 Min"},
        {19000, 2580, 15000, kNotice + "43 Min"},
        {31000, 2460, 30000, kPrize + "41 Min"},
        {33000, 2460, 30000, kNotice + "41 Min"},
        {46000, 2340, 45000, kPrize + "39 Min"},
        {48500, 2340, 45000, kNotice + "39 Min"},
        {61000, 2220, 60000, kPrize + "37 Min"},
        {62500, 2220, 60000, kNotice + "37 Min"},
        {91000, 2100, awards::kFifthStage, kPrize + "35 Min"},
        {94000, 2100, awards::kFifthStage, kNotice + "35 Min"},
    };
    load(scene());
    for (const Step& s : steps) {
        // A few frames in the window: a prize is granted once, a notice holds.
        for (int f = 0; f < 3; ++f)
            scoreFrame(s.score);
        EXPECT_EQ(stored(), s.storedAfter) << "score " << s.score;
        EXPECT_EQ(stage(), s.stageAfter) << "score " << s.score;
        EXPECT_EQ(text(), s.text) << "score " << s.score;
        EXPECT_EQ(noticeUp(), !s.text.empty()) << "score " << s.score;
    }
    for (int score : {16000, 31000, 46000, 61000, 91000, 0})
        scoreFrame(score);
    EXPECT_EQ(stored(), 2100);
}

// Which scores fire, at the edges of the windows, for the stage each window waits for.
TEST_F(AwardsTest, WindowEdges) {
    enum Outcome { Nothing, Prize, Notice };
    struct Case {
        int score;
        int stage;
        Outcome outcome;
    };
    const Case cases[] = {
        {15000, 0, Nothing},     {15001, 0, Prize},       {17999, 0, Prize},
        {18000, 0, Nothing},     {18000, 15000, Nothing}, {18001, 15000, Notice},
        {19999, 15000, Notice},  {20000, 15000, Nothing}, {30000, 15000, Nothing},
        {30001, 15000, Prize},   {31999, 15000, Prize},   {32000, 30000, Nothing},
        {45000, 30000, Nothing}, {60000, 45000, Nothing}, {60001, 45000, Prize},
        {62000, 60000, Nothing}, {64999, 60000, Notice},  {92999, 60000, Prize},
        {93000, 90000, Nothing}, {94999, 90000, Notice},  {16000, 30000, Nothing},
    };
    for (const Case& c : cases) {
        makeGame();
        store(c.stage, 2000);
        load(scene());
        scoreFrame(c.score);
        const char* where = "score/stage";
        EXPECT_EQ(stored(), c.outcome == Prize ? 1880 : 2000) << where << c.score << "/" << c.stage;
        EXPECT_EQ(stage() != c.stage, c.outcome == Prize) << where << c.score << "/" << c.stage;
        EXPECT_EQ(noticeUp(), c.outcome != Nothing) << where << c.score << "/" << c.stage;
        if (c.outcome == Notice) {
            EXPECT_EQ(text(), kNotice + "33 Min");
        }
        if (c.outcome == Prize) {
            EXPECT_EQ(text(), kPrize + "31 Min");
        }
    }
}

TEST_F(AwardsTest, AScoreThatCrossesAWholeWindowInOneFrameGrantsNothing) {
    load(scene());
    scoreFrame(14000);
    scoreFrame(18500);
    EXPECT_EQ(stored(), 2700);
    EXPECT_EQ(stage(), 0);
    EXPECT_FALSE(noticeUp());
    // Every later rule waits for the skipped stage.
    for (int score : {31000, 46000, 61000, 91000})
        scoreFrame(score);
    EXPECT_EQ(stored(), 2700);
    EXPECT_FALSE(noticeUp());
    scoreFrame(16000);
    EXPECT_EQ(stored(), 2580);
    EXPECT_EQ(stage(), 15000);
}

TEST_F(AwardsTest, ANegativeScoreNeitherResetsTheLengthNorMatchesAWindow) {
    store(0, 1234);
    load(scene());
    for (int score : {-1, -15500, -100000})
        scoreFrame(score);
    EXPECT_EQ(stored(), 1234);
    EXPECT_FALSE(noticeUp());
    scoreFrame(0);
    EXPECT_EQ(stored(), 2700);
}

TEST_F(AwardsTest, BeforeThePrizesALowScoreKeepsTheLengthAt2700) {
    store(0, 99);
    load(scene());
    scoreFrame(14999);
    EXPECT_EQ(stored(), 2700);
    // Once a prize was granted a low score leaves the length alone.
    store(15000, 2580);
    scoreFrame(100);
    EXPECT_EQ(stored(), 2580);
}

TEST_F(AwardsTest, TheNoticeGoesAfterItsTime) {
    load(scene());
    scoreFrame(16000);
    ASSERT_TRUE(noticeUp());
    scoreFrame(5000);
    run(27, kFrame); // 0.47 s after the prize
    EXPECT_TRUE(noticeUp());
    run(3, kFrame);
    EXPECT_FALSE(noticeUp());
}

// A notice window that holds starts a hiding wait on every frame: the notice goes `sec` after
// the first frame of the window even while the score stays there, and every later frame of the
// window shows it at its tick and hides it again when that frame's own wait runs out. A score
// that comes back while older waits are still running is hidden by them too.
TEST_F(AwardsTest, EveryFrameOfAHeldNoticeHidesItSecondsLater) {
    store(15000, 2580);
    load(scene());
    for (int f = 0; f < 60; ++f) {
        scoreFrame(19000);
        EXPECT_EQ(noticeUp(), f < 30) << "frame " << f << " of the window";
    }
    for (int f = 60; f < 70; ++f) {
        scoreFrame(25000); // out of every window: nothing shows the notice again
        EXPECT_FALSE(noticeUp()) << "frame " << f;
    }
    // Back in the window at frame 70: the wait started at frame 40 ends now and hides the
    // notice that this frame's tick showed; the waits of frames 41-59 do the same.
    for (int f = 70; f < 90; ++f) {
        scoreFrame(19000);
        EXPECT_FALSE(noticeUp()) << "frame " << f;
    }
    // Out of the window until the waits of frames 70-89 (due at 100-119) have run out.
    for (int f = 90; f < 130; ++f) {
        scoreFrame(25000);
        EXPECT_FALSE(noticeUp()) << "frame " << f;
    }
    // A fresh hold after every wait has run out shows the notice for `sec` again.
    for (int f = 0; f < 31; ++f) {
        scoreFrame(19000);
        EXPECT_EQ(noticeUp(), f < 30) << "frame " << f << " of the second hold";
    }
    EXPECT_EQ(text(), kNotice + "43 Min");
}

// The erase of the menu leaves "time" absent while the last level's score is still held. An
// absent length reads as the full 2700 s, so what follows the erase starts from the full wait:
// a score in the first prize window grants that prize from 2700 s, and after a level has been
// played the menu's countdown starts from the stored length, never from 0 or less.
struct EraseCase {
    const char* name;
    int lastScore;     // UIManager.score when the erase is pressed
    int stored;        // "time" after the erase and a level played
    const char* clock; // the refill countdown once the menu is back
};

class EraseThenPlay : public AwardsTest, public ::testing::WithParamInterface<EraseCase> {};

TEST_P(EraseThenPlay, TheRefillWaitStartsFromTheFullLength) {
    const EraseCase& c = GetParam();
    store(30000, 2460); // two prizes earned before the erase
    const std::string menu = std::string(LANERUSH_SOURCE_DIR) + "/scenes/main_level.json";
    loadNamed(menu);
    run(2, kFrame);
    game().shared<UIManagerState>().score = c.lastScore;
    ASSERT_TRUE(game().callOperation(obj("Menus/Erase"), "menutools", "menu2"));
    run(30, kFrame);
    loadNamed(std::string(LANERUSH_SOURCE_DIR) + "/scenes/level1.json");
    run(60, kFrame);
    loadNamed(menu);
    run(2, kFrame);
    EXPECT_EQ(stored(), c.stored);
    EXPECT_EQ(obj("Canvas/RefillPanel/Countdown").label()->text, c.clock);
    EXPECT_GT(game().shared<Timer15State>().mins3, 2000.0f) << "a gate still has to wait";
}

INSTANTIATE_TEST_SUITE_P(Table, EraseThenPlay,
                         ::testing::Values(EraseCase{"lowScore", 5000, 2700, "44:59"},
                                           EraseCase{"betweenWindows", 25000, 2700, "44:59"},
                                           EraseCase{"firstPrizeWindow", 16000, 2580, "42:59"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace lr
