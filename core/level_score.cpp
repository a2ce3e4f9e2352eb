#include "core/level_score.h"

#include "core/progress_keys.h"
#include "host/format.h"
#include "host/prefs.h"

namespace lr {

namespace {

constexpr int32_t kInPlay = LevelResult::kInPlay;
constexpr int32_t kEndReached = LevelResult::kEndReached;
constexpr int32_t kGameOverShown = -1;
// Score bands of the result once the end was reached.
constexpr int32_t kOneStar = 101;
constexpr int32_t kTwoStars = 10000;
constexpr int32_t kThreeStars = 20000;
// Bands of the high score summary: whole thousands up to 999999, whole millions from 1000001.
// Exactly 1000000 (and anything outside) leaves the summary as it was.
constexpr int32_t kThousandsFrom = 1, kThousandsTo = 999999;
constexpr int32_t kMillionsFrom = 1000001, kMillionsTo = 999999999;

/// Writes an integer into a label's own text; a missing label is skipped.
void showInt(SceneObject o, int32_t value) {
    if (Label* l = o.label()) formatInt(value, l->text);
}

} // namespace

void LevelResult::set(int32_t v) {
    const int32_t was = value_;
    value_ = v;
    if (!events_ || v == was) return;
    if (was > kLost && v <= kLost) events_->announce(GameEvent::Kind::Lost);
    if (v == kEndReached) events_->announce(GameEvent::Kind::EndReached);
}

void UIManager::describe(TypeBuilder<UIManager>& t) {
    t.about(
         "The level's referee, one per level scene: starts the score at 0, the lives at `heart` "
         "and "
         "the result state at 6, runs the distance counter, refreshes the labels, keeps the high "
         "score, and on every frame turns the result state and the score into the win panel with "
         "one to three stars (101, 10000, 20000 points) or the game-over panel.")
        .readsShared(
            {"UIManager.score", "UIManager.leadernumber", "UIManager.sa", "UIManager.Highscore"})
        .writesShared({"UIManager.score", "UIManager.leadernumber", "UIManager.sa",
                       "UIManager.Highscore", "UIManager.highscore_summerize"})
        .readsKeys({"Highscore"})
        .writesKeys({"Highscore", "the key in nextlevel", "the key in thislevel"})
        .namesScene("nextlevel")
        .namesScene("thislevel");
    t.field("heart", &UIManager::heart, "lives at the start of the level", "lives")
        .field("leadernumber_text", &UIManager::leadernumber_text, "label that shows the lives")
        .field("leadernumber2_text", &UIManager::leadernumber2_text,
               "second label that shows the lives")
        .field("leadernumber3_text", &UIManager::leadernumber3_text,
               "third label that shows the lives")
        .field("score_text", &UIManager::score_text, "label that shows the score")
        .field("score_text2", &UIManager::score_text2,
               "label that shows the score; also the score line of both result panels")
        .field("score_text_over", &UIManager::score_text_over, "label that shows the score")
        .field("Highscore_text", &UIManager::Highscore_text, "label that shows the high score")
        .field("Highscore_over", &UIManager::Highscore_over,
               "label that shows the high score; the summary (12k) while game over is shown")
        .field("Highscore_text_7", &UIManager::Highscore_text_7,
               "label that shows the high score; the summary (12k) while a win is shown")
        .field("gameover", &UIManager::gameover, "the game-over panel, hidden at the start")
        .field("winner", &UIManager::winner, "the win panel, hidden at the start")
        .field("nextlevel", &UIManager::nextlevel,
               "level key (\"level8\") a win unlocks; should name a scene")
        .field("thislevel", &UIManager::thislevel,
               "level key of this level, marked unlocked again on a loss")
        .field("Km", &UIManager::Km, "suffix of the distance label; set to \"Km\" every frame")
        .field("Mega", &UIManager::Mega,
               "suffix of the high-score summary until the game sets it to \"k\" or \"M\"")
        .field("zzz", &UIManager::zzz, "distance shown at the start; grows by 0.1 per step", "Km")
        .field("score_textzzzz", &UIManager::score_textzzzz,
               "label that shows the distance (2.5Km)")
        .field("delayTimer", &UIManager::delayTimer, "time between two distance steps", "seconds")
        .field("star1", &UIManager::star1, "first star of the win panel, shown from 101 points")
        .field("star2", &UIManager::star2, "second star, shown from 10000 points")
        .field("star3", &UIManager::star3, "third star, shown from 20000 points");
}

void UIManager::begin() {
    UIManagerState& s = shared<UIManagerState>();
    Km = "Km";
    s.sa = kInPlay;
    s.score = 0;
    s.leadernumber = heart;
    s.Highscore = securePrefs().getInt(keys::kHighscore);
    gameover.setActive(false);
    winner.setActive(false);
    // The stars are left as the scene has them.
}

void UIManager::tick() {
    UIManagerState& s = shared<UIManagerState>();
    distanceStep();
    showLabels(s);
    keepHighscore(s);
    summarise(s);
    repairScore(s);
    applyResult(s);
}

void UIManager::distanceStep() {
    Km = "Km";
    countdown -= deltaTime();
    // The counter stands still while the game is paused, whatever the designer's delay.
    if (countdown > 0 || timeScale() == 0) return;
    zzz += 0.1f; // 32-bit sum: thirty steps read 2.999999
    if (Label* l = score_textzzzz.label()) {
        formatFloat(zzz, l->text);
        l->text += Km;
    }
    countdown = delayTimer;
}

void UIManager::showLabels(UIManagerState& s) {
    const int32_t lives = s.leadernumber, score = s.score, best = s.Highscore;
    showInt(leadernumber_text, lives);
    showInt(leadernumber2_text, lives);
    showInt(leadernumber3_text, lives);
    showInt(score_text, score);
    showInt(score_text_over, score);
    showInt(score_text2, score);
    showInt(Highscore_text_7, best);
    showInt(Highscore_text, best);
    showInt(Highscore_over, best);
}

void UIManager::keepHighscore(UIManagerState& s) {
    const int32_t score = s.score;
    if (score <= s.Highscore) return;
    s.Highscore = score;
    securePrefs().setInt(keys::kHighscore, score);
}

namespace {
// A one-letter suffix written as a count and a letter: GCC 12 at -O3 wrongly warns that
// assigning a short literal to a string may overlap (-Wrestrict), and -Werror makes that fatal.
void setSuffix(std::string& suffix, char letter) { suffix.assign(1, letter); }
} // namespace

void UIManager::summarise(UIManagerState& s) {
    const int32_t h = s.Highscore;
    if (h >= kThousandsFrom && h <= kThousandsTo) {
        s.highscore_summerize = static_cast<float>(h / 1000);
        setSuffix(Mega, 'k');
    } else if (h >= kMillionsFrom && h <= kMillionsTo) {
        s.highscore_summerize = static_cast<float>(h / 1000000);
        setSuffix(Mega, 'M');
    }
    // A score in the millions shows the millions suffix even when the summary stood still.
    const int32_t score = s.score;
    if (score >= kMillionsFrom && score <= kMillionsTo) setSuffix(Mega, 'M');
}

void UIManager::repairScore(UIManagerState& s) {
    // One life per frame on which the score is found below 0, whatever the deficit.
    if (s.score < 0) {
        s.score = 0;
        s.leadernumber -= 1;
        announce(GameEvent::Kind::LifeLost, {}, s.leadernumber);
    }
    if (s.leadernumber < 0) s.leadernumber = 0;
}

void UIManager::applyResult(UIManagerState& s) {
    // Not latched: the result follows the state and the score on every frame, store write
    // included (rewriting "on" is free in the store).
    const int32_t score = s.score;
    if (s.sa == kEndReached) {
        if (score >= kThreeStars)
            showStars(s, 3);
        else if (score >= kTwoStars)
            showStars(s, 2);
        else if (score >= kOneStar)
            showStars(s, 1);
        else if (score == 0)
            showGameOver(s);
    } else if (s.sa <= 0) {
        showGameOver(s);
    }
}

void UIManager::showStars(UIManagerState& s, int stars) {
    star1.setActive(true);
    if (stars >= 2) star2.setActive(true);
    if (stars >= 3) star3.setActive(true);
    // One star shows the win panel before hiding game over; two and three the other way round.
    if (stars == 1) winner.setActive(true);
    gameover.setActive(false);
    winner.setActive(true);
    securePrefs().setString(nextlevel, keys::kUnlocked);
    showInt(score_text2, s.score);
    showSummary(s, Highscore_text_7);
    announceShown(stars);
}

void UIManager::showGameOver(UIManagerState& s) {
    gameover.setActive(true);
    winner.setActive(false);
    securePrefs().setString(thislevel, keys::kUnlocked);
    showInt(score_text2, s.score);
    showSummary(s, Highscore_over);
    star1.setActive(false);
    star2.setActive(false);
    star3.setActive(false);
    announceShown(kGameOverShown);
}

// The result is applied on every frame while it holds; it is news when it comes and when it
// changes (more points after the win bring another star, no points left turn it to game over).
void UIManager::announceShown(int32_t result) {
    if (result == shown) return;
    shown = result;
    if (result == kGameOverShown)
        announce(GameEvent::Kind::GameOver);
    else
        announce(GameEvent::Kind::Won, {}, result);
}

/// The summary text: the summarised high score followed directly by its suffix ("12k").
void UIManager::showSummary(UIManagerState& s, SceneObject label) {
    Label* l = label.label();
    if (!l) return;
    formatFloat(s.highscore_summerize, l->text);
    l->text += Mega;
}

} // namespace lr
