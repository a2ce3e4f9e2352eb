/*
 * Splits one registration call between two functions declared here by hand, so these signatures
 * must match their definitions.
 */
#include "player/register.h"

#include "host/registry.h"

namespace lr {
void registerPlayerControl(Registry& registry);
void registerCameraAndEffects(Registry& registry);

void registerPlayerBehaviours(Registry& registry) {
    registerPlayerControl(registry);
    registerCameraAndEffects(registry);
}
} // namespace lr
