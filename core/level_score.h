#pragma once
// The level's score, lives, high score and result state, and the UIManager that shows them.
#include <string>

#include "host/behaviour.h"
#include "host/game.h"
#include "host/guarded.h"
#include "host/registry.h"

namespace lr {

/// The level result state `UIManager.sa`, and the one home of its values. Every change that
/// means something is announced where it is made: a fall from play to lost (a crash, a rail,
/// anything that writes 0 or less) and the end reached, so that no reader has to watch the
/// value. Reads and writes like the whole number it is.
class LevelResult {
  public:
    static constexpr int32_t kInPlay = 6;     ///< set when a level starts
    static constexpr int32_t kEndReached = 3; ///< the end zone: the score decides
    static constexpr int32_t kLost = 0;       ///< this or less: the level is lost
    // Any other positive value (the drag steering counts its areas on top of 6) is still play.

    int32_t get() const { return value_; }
    void set(int32_t v);
    operator int32_t() const { return value_; }
    LevelResult& operator=(int32_t v) {
        set(v);
        return *this;
    }
    LevelResult& operator+=(int32_t d) {
        set(static_cast<int32_t>(static_cast<uint32_t>(value_) + static_cast<uint32_t>(d)));
        return *this;
    }
    /// Where the changes are announced: the running game's events.
    void announceTo(GameEvents* events) { events_ = events; }

  private:
    int32_t value_ = 0;
    GameEvents* events_ = nullptr;
};

/// Class-wide state of UIManager, shared by every rule that scores. Score, lives and high score
/// are guarded: every change goes through GuardedInt, and a change made behind its back is
/// undone to the last legitimate value and logged.
struct UIManagerState {
    static constexpr const char* stateName = "UIManager";
    GuardedInt score;
    GuardedInt leadernumber; ///< lives
    GuardedInt Highscore;
    LevelResult sa; ///< level result state: 6 in play, 3 end reached, <= 0 lost
    float highscore_summerize = 0;

    void attach(Game& game) {
        Log* log = &game.log();
        auto guard = [log](GuardedInt& g, uint32_t key, const char* what) {
            g.rekey(key);
            g.setTamperHandler([log, what] {
                log->write(std::string("tamper guard: ") + what +
                           " was changed outside the rules; last value restored");
            });
        };
        uint32_t k = game.guardKey();
        guard(score, k, "UIManager.score");
        guard(leadernumber, k * 3u + 7u, "UIManager.leadernumber");
        guard(Highscore, k * 5u + 11u, "UIManager.Highscore");
        sa.announceTo(&game.events());
    }
    static void describe(StateFields<UIManagerState>& f) {
        f.field("score", &UIManagerState::score)
            .field("leadernumber", &UIManagerState::leadernumber)
            .field("Highscore", &UIManagerState::Highscore)
            .field("sa", &UIManagerState::sa)
            .field("highscore_summerize", &UIManagerState::highscore_summerize);
    }
};

/// The level's referee, one per level scene: starts the level's score, lives and result state,
/// runs the distance counter, refreshes the labels, keeps the high score, and turns the result
/// state and the score into the win panel with stars or the game-over panel on every frame.
class UIManager : public Behaviour {
  public:
    int32_t heart = 0; ///< lives at the start of the level
    SceneObject leadernumber_text;
    SceneObject leadernumber2_text;
    SceneObject leadernumber3_text;
    SceneObject score_text;
    SceneObject score_text2; ///< also the score line of both result panels
    SceneObject score_text_over;
    SceneObject Highscore_text;
    SceneObject Highscore_over;   ///< carries the summary on the game-over panel
    SceneObject Highscore_text_7; ///< carries the summary on the win panel
    SceneObject gameover;
    SceneObject winner;
    std::string nextlevel; ///< level key a win unlocks
    std::string thislevel; ///< level key re-marked unlocked on a loss
    std::string Km = "Km";
    std::string Mega; ///< suffix of the summary: "k" or "M" once a high score in range was seen
    float zzz = 0;    ///< distance shown
    SceneObject score_textzzzz;
    float delayTimer = 0; ///< seconds between two distance steps

  private:
    float countdown = 0; // 0 at the start: the first distance step happens on the first frame
    int32_t shown = 0;   // the result shown: 1 to 3 stars, -1 game over, 0 none yet

  public:
    SceneObject star1;
    SceneObject star2;
    SceneObject star3;

    static void describe(TypeBuilder<UIManager>& t);
    void begin() override;
    void tick() override;

  private:
    void distanceStep();
    void showLabels(UIManagerState& s);
    void keepHighscore(UIManagerState& s);
    void summarise(UIManagerState& s);
    void repairScore(UIManagerState& s);
    void applyResult(UIManagerState& s);
    void showStars(UIManagerState& s, int stars);
    void showGameOver(UIManagerState& s);
    void showSummary(UIManagerState& s, SceneObject label);
    void announceShown(int32_t result);
};

} // namespace lr
