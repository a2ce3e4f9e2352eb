#include "player/register.h"

#include "host/registry.h"

namespace lr {
void registerPlayerBehaviours(Registry& registry) { (void)registry; }
} // namespace lr
