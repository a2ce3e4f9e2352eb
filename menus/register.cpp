#include "menus/register.h"

#include "host/registry.h"

namespace lr {
void registerMenusBehaviours(Registry& registry) { (void)registry; }
} // namespace lr
