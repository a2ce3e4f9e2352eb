#pragma once
// The level's score, lives, high score and result state, and the UIManager that shows them.
#include "host/behaviour.h"
#include "host/game.h"
#include "host/guarded.h"
#include "host/registry.h"

namespace lr {

/// Class-wide state of UIManager, shared by every rule that scores. Score, lives and high score
/// are guarded: every change goes through GuardedInt, and a change made behind its back is
/// undone to the last legitimate value and logged.
struct UIManagerState {
    static constexpr const char* stateName = "UIManager";
    GuardedInt score;
    GuardedInt leadernumber; ///< lives
    GuardedInt Highscore;
    int32_t sa = 0;          ///< level result state: 6 in play, 3 end reached, <= 0 lost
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
    }
    static void describe(StateFields<UIManagerState>& f) {
        f.field("score", &UIManagerState::score)
            .field("leadernumber", &UIManagerState::leadernumber)
            .field("Highscore", &UIManagerState::Highscore)
            .field("sa", &UIManagerState::sa)
            .field("highscore_summerize", &UIManagerState::highscore_summerize);
    }
};

} // namespace lr
