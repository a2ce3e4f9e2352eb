/*
 * Binds the scoring and scene-flow classes to their text names and passes on the keys barred from
 * plain fallback.
 */
#include "core/register.h"

#include "core/level_score.h"
#include "core/progress_keys.h"
#include "core/scene_flow.h"
#include "host/registry.h"

namespace lr {
void registerCoreBehaviours(Registry& registry) {
    registry.add<UIManager>("UIManager");
    registry.addState<UIManagerState>();
    registry.add<splashmahvi>("splashmahvi");
    registry.add<chagesplash>("chagesplash");
    registry.add<changesplash>("changesplash");
    registry.add<mainorrestlevel>("mainorrestlevel");
    registry.add<levels_controller>("levels_controller");
    // Level keys are left out because the D key writes them to the plain store.
    for (const char* key : keys::kSecuredKeys)
        registry.addSecuredKey(key);
}
} // namespace lr
