// UIManager driven frame by frame in a headless game: the start of a level, the labels, the
// distance counter, the high score and its summary, the repair of a negative score, the result
// panels and the tamper guard of score, lives and high score.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/level_score.h"
#include "core/progress_keys.h"
#include "test_support.h"

namespace lr {
namespace {

using nlohmann::json;

// Makes one HUD child whose label text starts empty, so any text a test reads back was written by
// the game; MissingLabelsAndPanelsAreSkipped counts on that for a label nobody is wired to.
json labelObject(const std::string& name, bool active = true) {
    return {{"name", name}, {"active", active}, {"label", {{"text", ""}}}};
}

/// A HUD with every label, both panels and three stars, all wired to one UIManager.
json hudScene(const json& overrides = json::object()) {
    // The label and panel fields hold paths from the scene root, so each one has to match a child
    // listed further down. Mega starts as "x", a letter no summary band writes, which shows in the
    // tests whether a band was applied.
    json ui = {{"type", "UIManager"},
               {"heart", 3},
               {"leadernumber_text", "HUD/Lives"},
               {"leadernumber2_text", "HUD/Lives2"},
               {"leadernumber3_text", "HUD/Lives3"},
               {"score_text", "HUD/Score"},
               {"score_text2", "HUD/ResultScore"},
               {"score_text_over", "HUD/ScoreOver"},
               {"Highscore_text", "HUD/Best"},
               {"Highscore_over", "HUD/BestOver"},
               {"Highscore_text_7", "HUD/Best7"},
               {"gameover", "HUD/GameOver"},
               {"winner", "HUD/Winner"},
               {"nextlevel", "level13"},
               {"thislevel", "level12"},
               {"Mega", "x"},
               {"score_textzzzz", "HUD/Distance"},
               {"delayTimer", 0.5},
               {"star1", "HUD/Star1"},
               {"star2", "HUD/Star2"},
               {"star3", "HUD/Star3"}};
    // update replaces whole top-level keys and keeps nulls: {"heart", 0} takes the place of 3, and
    // {"gameover", nullptr} leaves the key present with no path, which is how a test unwires a
    // label or panel.
    ui.update(overrides);
    json children = json::array();
    for (const char* n : {"Lives", "Lives2", "Lives3", "Score", "ResultScore", "ScoreOver", "Best",
                          "BestOver", "Best7", "Distance"})
        children.push_back(labelObject(n));
    // Both panels start shown: begin hides them.
    children.push_back({{"name", "GameOver"}});
    children.push_back({{"name", "Winner"}});
    // The stars start hidden, so a star seen later was shown by a result and not by the scene.
    for (const char* n : {"Star1", "Star2", "Star3"})
        children.push_back({{"name", n}, {"active", false}});
    return {{"name", "level12"},
            {"objects", json::array({{{"name", "HUD"},
                                      {"ui", true},
                                      {"behaviours", json::array({ui})},
                                      {"children", children}}})}};
}

// Fixture for tests that write the shared UIManagerState between frames, run one or more frames
// and read the labels, panels and stored keys that come out. Values set before the level's first
// frame are lost, because begin overwrites score, lives and sa.
class LevelScore : public test::GameFixture {
  protected:
    // Looked up again on each call, so it follows the current game after makeGame; a reference
    // kept across makeGame would point into the old one.
    UIManagerState& state() { return game().shared<UIManagerState>(); }
    UIManager& ui() { return *beh<UIManager>("HUD"); }
    std::string text(const std::string& path) { return obj("HUD/" + path).label()->text; }
    bool shown(const std::string& path) { return obj("HUD/" + path).activeSelf(); }
    // Reads the protected entry itself, without the plain fallback that securePrefs() has, so
    // nullopt means that no protected value was found under the key.
    std::optional<std::string> secureText(const std::string& key) {
        return game().prefs().secureString(key);
    }
    /// A fresh game at the first frame of the level.
    void startLevel(const json& overrides = json::object()) {
        // The order matters: the scene is loaded into the new game, and the single frame lets
        // begin run, so what a test sets afterwards stays set.
        makeGame();
        load(hudScene(overrides));
        run(1);
    }
};

// Begin has to replace everything the previous level left in the shared state, take the lives from
// "heart" and read the high score from the store. The leftovers 123, 9 and 0 differ from the
// expected 0, 3 and 6, so a value that was not reset would show.
TEST_F(LevelScore, BeginStartsTheLevelFromHeartAndTheStoredHighscore) {
    makeGame();
    game().securePrefs().setInt(keys::kHighscore, 777);
    // What the previous level left behind.
    state().score = 123;
    state().leadernumber = 9;
    state().sa = 0;
    // Km is given another text here because begin is expected to put "Km" back whatever the scene
    // says.
    json scene = hudScene({{"Km", "miles"}});
    for (json& child : scene["objects"][0]["children"])
        if (child["name"] == "Star1") child["active"] = true; // shown by the scene
    load(scene);
    run(1);

    // 6 is the state of a level still being played: the result cases below show neither panel for
    // it, even with a score of 50000.
    EXPECT_EQ(state().sa, 6);
    EXPECT_EQ(state().score.get(), 0);
    EXPECT_EQ(state().leadernumber.get(), 3);
    EXPECT_EQ(state().Highscore.get(), 777);
    EXPECT_FALSE(shown("GameOver"));
    EXPECT_FALSE(shown("Winner"));
    EXPECT_TRUE(shown("Star1")) << "the stars are left as the scene has them";
    EXPECT_EQ(ui().Km, "Km");
    for (const char* lives : {"Lives", "Lives2", "Lives3"})
        EXPECT_EQ(text(lives), "3") << lives;
    EXPECT_EQ(text("Score"), "0");
    EXPECT_EQ(text("Best"), "777");
}

// One row of the result table: the state and score set between two frames, and what the next frame
// must show.
struct ResultCase {
    int32_t sa;
    int32_t score;
    int stars;               // stars shown
    bool win, over;          // panels shown
    std::string summaryText; // summary on the panel shown ("" when none)
};

TEST_F(LevelScore, ResultFollowsTheStateAndTheScore) {
    // With sa 3 a score above 100 wins, and 10000 and 20000 add the second and third star: 9999
    // gives one, 10000 two, 19999 still two. A score of 0 at sa 3 is game over, as is sa 0 or
    // below with whatever score, while exactly 100 gives no result. The other states, 1, 4 and 6,
    // show nothing even at 20000 or more.
    const std::vector<ResultCase> cases = {
        {3, 100, 0, false, false, ""},     {3, 101, 1, true, false, "0k"},
        {3, 9999, 1, true, false, "9k"},   {3, 10000, 2, true, false, "10k"},
        {3, 19999, 2, true, false, "19k"}, {3, 20000, 3, true, false, "20k"},
        {3, 0, 0, false, true, "0x"},      {0, 0, 0, false, true, "0x"},
        {0, 50000, 0, false, true, "50k"}, {-2, 500, 0, false, true, "0k"},
        {6, 50000, 0, false, false, ""},   {4, 20000, 0, false, false, ""},
        {1, 20000, 0, false, false, ""},
    };
    for (const ResultCase& c : cases) {
        SCOPED_TRACE("sa " + std::to_string(c.sa) + ", score " + std::to_string(c.score));
        // Each case gets a new game, since panels, stars, unlock keys and the high score of one
        // case would otherwise carry into the next.
        startLevel();
        state().score = c.score;
        state().sa = c.sa;
        // The labels are refreshed before the high score rises, so this frame shows the old one.
        const int32_t bestBefore = state().Highscore.get();
        run(1);
        EXPECT_EQ(shown("Star1"), c.stars >= 1);
        EXPECT_EQ(shown("Star2"), c.stars >= 2);
        EXPECT_EQ(shown("Star3"), c.stars >= 3);
        EXPECT_EQ(shown("Winner"), c.win);
        EXPECT_EQ(shown("GameOver"), c.over);
        // A win writes "on" under the nextlevel key and a loss under the thislevel key. The
        // nullopt side matters as much: a win must not mark level12, a loss must not unlock
        // level13, and no result writes neither.
        EXPECT_EQ(secureText("level13"), c.win ? std::optional<std::string>("on") : std::nullopt);
        EXPECT_EQ(secureText("level12"), c.over ? std::optional<std::string>("on") : std::nullopt);
        EXPECT_EQ(text("ResultScore"), std::to_string(c.score));
        // The win panel replaces the plain number in Best7 with the summary: 19999 becomes the
        // high score in this frame, is cut to 19 thousands and reads "19k".
        if (c.win) {
            EXPECT_EQ(text("Best7"), c.summaryText);
        }
        if (c.over) {
            EXPECT_EQ(text("BestOver"), c.summaryText);
        }
        // Without a result Best7 keeps the number from the label refresh. For sa 6 and score 50000
        // that is the high score from before the frame, not 50000.
        if (!c.win && !c.over) {
            EXPECT_EQ(text("Best7"), std::to_string(bestBefore));
        }
    }
}

// The result is worked out afresh in each frame from sa and score and is not latched when a panel
// first shows, so later changes of the score still change stars and panel.
TEST_F(LevelScore, ResultIsAppliedAgainOnEveryFrameItHolds) {
    startLevel();
    state().score = 101;
    state().sa = 3;
    run(1);
    ASSERT_TRUE(shown("Winner"));

    // The unlock is written again on every frame the win holds.
    game().plainPrefs().deleteAll();
    run(1);
    EXPECT_EQ(secureText("level13"), "on");

    // Contacts go on after the end zone: more stars come on top of those shown.
    state().score = 20000;
    run(1);
    EXPECT_TRUE(shown("Star1") && shown("Star2") && shown("Star3"));

    // Falling to 0 while the end was reached turns the win into game over.
    state().score = 0;
    // sa is still 3 here; the score alone moves the case from the win rule to the game-over rule,
    // which must also take back the win panel and the stars.
    run(1);
    EXPECT_TRUE(shown("GameOver"));
    EXPECT_FALSE(shown("Winner"));
    EXPECT_FALSE(shown("Star1") || shown("Star2") || shown("Star3"));
    EXPECT_EQ(secureText("level12"), "on");
}

// One row of the summary table. Scores are fed one per frame, so a row can show what an earlier
// frame leaves behind.
struct SummaryCase {
    const char* what;
    std::optional<int32_t> storedHighscore;
    std::vector<int32_t> scores; // one per frame
    float summary;
    std::string mega;
    std::string winText; // summary shown on the win panel, checked when not empty
};

TEST_F(LevelScore, HighscoreSummaryInThousandsAndMillions) {
    // The number follows the high score, cut to whole thousands or millions: 12345 gives 12 and
    // "k", 2500000 gives 2 and "M". Exactly 1000000 lies in neither band, so 999 and "k" stay from
    // the frame before. A high score of 1000000000 or more is past the millions band and leaves
    // the number at 0, yet a score of 1500000 still sets the letter to "M", hence "0M".
    const std::vector<SummaryCase> cases = {
        {"999 is 0 thousand", std::nullopt, {999}, 0, "k", "0k"},
        {"12345 truncates to 12k", std::nullopt, {12345}, 12, "k", "12k"},
        {"exactly a million keeps the previous summary",
         std::nullopt,
         {999999, 1000000},
         999,
         "k",
         "999k"},
        {"exactly a million at first keeps the start value", std::nullopt, {1000000}, 0, "x", "0x"},
        {"1000001 is 1M", std::nullopt, {1000001}, 1, "M", "1M"},
        {"two and a half million", std::nullopt, {2500000}, 2, "M", "2M"},
        {"a score in the millions sets M alone", 2000000000, {1500000}, 0, "M", "0M"},
        {"no high score yet", std::nullopt, {0}, 0, "x", ""},
        {"high score above the millions band", 1000000000, {5}, 0, "x", ""},
    };
    for (const SummaryCase& c : cases) {
        SCOPED_TRACE(c.what);
        makeGame();
        // Stored before the scene loads, because begin is what reads it into the state.
        if (c.storedHighscore) game().securePrefs().setInt(keys::kHighscore, *c.storedHighscore);
        load(hudScene());
        run(1);
        state().sa = 3;
        for (int32_t s : c.scores) {
            state().score = s;
            run(1);
        }
        // An exact float comparison works here because the expected summaries are small whole
        // numbers.
        EXPECT_EQ(state().highscore_summerize, c.summary);
        EXPECT_EQ(ui().Mega, c.mega);
        EXPECT_EQ(state().score.get(), c.scores.back()) << "the score itself is not changed";
        // The rows with an empty winText end at 0 or 5 points, which do not win, so Best7 holds no
        // summary to compare.
        if (!c.winText.empty()) {
            EXPECT_EQ(text("Best7"), c.winText);
        }
    }
}

// stored and storedAfter are nullopt when the key is absent, which is not the same as a stored 0.
struct HighscoreCase {
    std::optional<int32_t> stored;
    int32_t finalScore;
    std::optional<int32_t> storedAfter;
};

TEST_F(LevelScore, HighscoreIsWrittenOnlyWhenTheScorePassesIt) {
    const std::vector<HighscoreCase> cases = {
        {std::nullopt, 0, std::nullopt}, // a level ending at 0 never writes the key
        {std::nullopt, 250, 250},        {5000, 4000, 5000}, {5000, 5000, 5000}, {5000, 6000, 6000},
    };
    for (const HighscoreCase& c : cases) {
        SCOPED_TRACE("stored " + (c.stored ? std::to_string(*c.stored) : std::string("none")) +
                     ", score " + std::to_string(c.finalScore));
        makeGame();
        if (c.stored) game().securePrefs().setInt(keys::kHighscore, *c.stored);
        load(hudScene());
        run(1);
        state().score = c.finalScore;
        state().sa = 3;
        // The second frame holds the same score and result, and must leave the stored value as the
        // first one made it.
        run(2);
        EXPECT_EQ(game().prefs().secureInt(keys::kHighscore), c.storedAfter);
        EXPECT_EQ(state().Highscore.get(), c.storedAfter.value_or(0));
    }
}

// The state stays at 6 throughout, so this also shows that the high score rises during play and
// does not wait for a result.
TEST_F(LevelScore, HighscoreCarriesIntoTheNextLevel) {
    startLevel();
    state().score = 5000;
    run(1);
    // Loaded into the same game, without makeGame, as a change of level is; a new game would have
    // nothing to carry over.
    load(hudScene());
    run(1);
    EXPECT_EQ(state().Highscore.get(), 5000);
    EXPECT_EQ(text("Best"), "5000");
}

// scoreShown and livesShown are the labels in the frame that repairs the values; scoreAfter and
// livesAfter are the values once that frame is over.
struct RepairCase {
    const char* what;
    int32_t heart;
    int32_t score;
    std::optional<int32_t> lives; // lives set by another rule, if any
    std::string scoreShown, livesShown;
    int32_t scoreAfter, livesAfter;
};

TEST_F(LevelScore, NegativeScoreIsShownOnceThenCostsOneLife) {
    // A score below 0 becomes 0 and takes one life, whatever its size: -50 and -1000000 both turn
    // 3 lives into 2. Lives do not end below 0, so 0 stays 0, and -2 is raised to 0 without
    // touching a score of 10.
    const std::vector<RepairCase> cases = {
        {"a penalty of 50", 3, -50, std::nullopt, "-50", "3", 0, 2},
        {"whatever the deficit, one life", 3, -1000000, std::nullopt, "-1000000", "3", 0, 2},
        {"no life left to lose", 0, -50, std::nullopt, "-50", "0", 0, 0},
        {"lives driven below 0", 3, 10, -2, "10", "-2", 10, 0},
        {"both below 0", 3, -5, -1, "-5", "-1", 0, 0},
    };
    for (const RepairCase& c : cases) {
        SCOPED_TRACE(c.what);
        startLevel({{"heart", c.heart}});
        state().score = c.score;
        if (c.lives) state().leadernumber = *c.lives;
        run(1);
        // The labels run before the repair.
        EXPECT_EQ(text("Score"), c.scoreShown);
        EXPECT_EQ(text("Lives"), c.livesShown);
        EXPECT_EQ(state().score.get(), c.scoreAfter);
        EXPECT_EQ(state().leadernumber.get(), c.livesAfter);
        // The labels now catch up with the repaired values. The score is 0 rather than negative,
        // so no further life may go.
        run(1);
        EXPECT_EQ(text("Score"), std::to_string(c.scoreAfter));
        EXPECT_EQ(text("Lives"), std::to_string(c.livesAfter));
        EXPECT_EQ(state().leadernumber.get(), c.livesAfter) << "one life per frame, not more";
    }
}

TEST_F(LevelScore, DistanceGrowsByATenthEveryDelayIn32BitSteps) {
    makeGame();
    load(hudScene());
    // At 0.25 s a frame and a delay of 0.5 s the distance grows in frames 1, 3, 5 and so on, so
    // frame 59 is the 30th step. Adding 0.1 thirty times in 32-bit floats gives 2.999999 and not
    // 3, and the label must show that drift.
    const std::vector<std::pair<int, std::string>> frames = {
        {1, "0.1Km"}, {2, "0.1Km"},       {3, "0.2Km"},
        {5, "0.3Km"}, {59, "2.999999Km"}, {60, "2.999999Km"},
    };
    int done = 0;
    for (auto& [frame, shown] : frames) {
        // The table counts frames from the start, so only the difference is run: going from frame
        // 5 to 59 takes 54 more.
        run(frame - done, 0.25);
        done = frame;
        EXPECT_EQ(text("Distance"), shown) << "frame " << frame;
    }
}

TEST_F(LevelScore, DistanceStandsStillWhileTimeIsStopped) {
    // With no delay each frame adds a step, so the first frame already takes the start value 5.0
    // to 5.1. That makes the ten frames at time scale 0 a real check: only the stopped time can
    // hold the distance back.
    startLevel({{"zzz", 5.0}, {"delayTimer", 0.0}});
    EXPECT_EQ(text("Distance"), "5.1Km");
    game().setTimeScale(0);
    run(10, 0.25);
    EXPECT_EQ(text("Distance"), "5.1Km");
    game().setTimeScale(1);
    run(1, 0.25);
    EXPECT_EQ(text("Distance"), "5.2Km");
}

TEST_F(LevelScore, MissingLabelsAndPanelsAreSkipped) {
    // A null reference must skip just its own label or panel. The loss is still recorded under
    // level12 with no panel to show, the other score label is still written, and HUD/Score keeps
    // its empty text because nothing points at it.
    startLevel({{"score_text", nullptr},
                {"gameover", nullptr},
                {"star1", nullptr},
                {"Highscore_over", nullptr}});
    state().score = 0;
    state().sa = 0;
    run(1);
    EXPECT_EQ(secureText("level12"), "on");
    EXPECT_EQ(text("ResultScore"), "0");
    EXPECT_EQ(text("Score"), "");
}

// field picks the guarded value out of a state passed in, since the game that owns the state is
// made anew for each case. what is both the trace text and the name expected in the log.
struct TamperCase {
    const char* what;
    std::function<GuardedInt&(UIManagerState&)> field;
    std::string label;
    std::string shown;
};

TEST_F(LevelScore, TamperGuardUndoesAPokeOfTheStoredWord) {
    const std::vector<TamperCase> cases = {
        {"UIManager.score", [](UIManagerState& s) -> GuardedInt& { return s.score; }, "Score",
         "500"},
        {"UIManager.leadernumber", [](UIManagerState& s) -> GuardedInt& { return s.leadernumber; },
         "Lives", "3"},
        {"UIManager.Highscore", [](UIManagerState& s) -> GuardedInt& { return s.Highscore; },
         "Best", "700"},
    };
    for (const TamperCase& c : cases) {
        SCOPED_TRACE(c.what);
        makeGame();
        game().securePrefs().setInt(keys::kHighscore, 700);
        load(hudScene());
        run(1);
        // 500 stays below the stored 700, so the high score is not raised and all three fields
        // have a known value before the poke.
        state().score += 500;
        run(1);
        GuardedInt& g = c.field(state());
        // The poke changes the stored word without going through the guard's own assignment,
        // unlike the += above. The next frame must put back the last proper value before the
        // labels are written, count one tampering and log the field's name.
        g.pokeRawForTest(0x7fff1234u); // a memory editor writes a value of its own
        run(1);
        EXPECT_EQ(text(c.label), c.shown);
        EXPECT_EQ(g.tamperCount(), 1);
        EXPECT_TRUE(logContains(std::string(c.what) + " was changed outside the rules"));
        EXPECT_EQ(game().prefs().secureInt(keys::kHighscore), 700)
            << "the poke never reaches the store";
    }
}

} // namespace
} // namespace lr
