#include "refill/register.h"

#include "host/registry.h"

namespace lr {
void registerRefillBehaviours(Registry& registry) { (void)registry; }
} // namespace lr
