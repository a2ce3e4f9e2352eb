#include "world/register.h"

#include "host/registry.h"

namespace lr {
void registerWorldBehaviours(Registry& registry) { (void)registry; }
} // namespace lr
