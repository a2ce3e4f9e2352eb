#include "host/registry.h"

namespace lr {
/// Steering, joystick, axis movement, timed switches and shots.
void registerPlayerControl(Registry& registry) { (void)registry; }
} // namespace lr
