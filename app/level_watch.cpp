#include "app/level_watch.h"

#include "core/level_score.h"
#include "host/game.h"

namespace lr {

bool LevelWatch::inPlay(Game& game) {
    // The referee is looked for once per scene; a restart loads a new one under the same name,
    // which the emptied handle shows.
    if (!looked_ || scene_ != game.sceneName() || (referee_.game() && !referee_)) {
        looked_ = true;
        scene_ = game.sceneName();
        referee_ = {};
        for (uint32_t i = 0; i < game.poolSize() && !referee_; ++i) {
            const ObjectData& d = game.dataAt(i);
            if (d.alive && !d.isTemplate && game.handle(i).get<UIManager>())
                referee_ = game.handle(i);
        }
    }
    return referee_ && game.time().timeScale == 1.0f;
}

} // namespace lr
