/*
 * Adds each control class to the registry under a string equal to its C++ name. No class-wide
 * state is added here, although DragFingerMove counts in UIManagerState.
 */
#include "host/registry.h"
#include "player/axis_movement.h"
#include "player/steering.h"
#include "player/timed_shots.h"

namespace lr {
/// Steering, joystick, axis movement, timed switches and shots.
void registerPlayerControl(Registry& registry) {
    registry.add<swipe>("swipe");
    registry.add<DragFingerMove>("DragFingerMove");
    registry.add<Joystick>("Joystick");
    registry.add<joy>("joy");
    registry.add<Movement>("Movement");
    registry.add<hold66>("hold66");
    registry.add<holdppp2>("holdppp2");
    registry.add<CarControllershooting2>("CarControllershooting2");
}
} // namespace lr
