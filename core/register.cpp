#include "core/register.h"

#include "host/registry.h"

namespace lr {
void registerCoreBehaviours(Registry& registry) { (void)registry; }
} // namespace lr
