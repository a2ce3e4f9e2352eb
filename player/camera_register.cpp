/*
 * Adds the camera and effect behaviours to the registry by name, along with the shake time they
 * share.
 */
#include "host/registry.h"
#include "player/camera.h"
#include "player/camera_state.h"
#include "player/effects.h"

namespace lr {
/// Camera follow and shake, colour, fade, parallax and scrolling effects.
void registerCameraAndEffects(Registry& registry) {
    registry.add<CameraMovement>("CameraMovement");
    registry.add<CameraController>("CameraController");
    registry.add<CameraShake>("CameraShake");
    registry.add<larzesh>("larzesh");
    // CameraShake::tick reads and writes this state each frame; its stateName equals the
    // behaviour's name above.
    registry.addState<CameraShakeState>();
    registry.add<sidecolor>("sidecolor");
    registry.add<sidecolorsp>("sidecolorsp");
    registry.add<colorimage>("colorimage");
    registry.add<parallax>("parallax");
    registry.add<trackmove>("trackmove");
    registry.add<rotaratecs>("rotaratecs");
}
} // namespace lr
