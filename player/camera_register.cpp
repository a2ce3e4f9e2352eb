#include "host/registry.h"

namespace lr {
/// Camera follow and shake, colour, fade, parallax and scrolling effects.
void registerCameraAndEffects(Registry& registry) { (void)registry; }
} // namespace lr
