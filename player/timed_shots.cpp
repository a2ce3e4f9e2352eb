#include "player/timed_shots.h"

#include "host/input.h"

namespace lr {

namespace {
// Spawns a copy of `shot` at the shooter's world placement and hangs it under the shooter, so
// that it is carried along and removed with it; `scale` and `at` are in the shooter's frame.
void fireAsChild(Behaviour& shooter, SceneObject shot, vec3 scale, vec3 at) {
    SceneObject self = shooter.object();
    SceneObject copy = shooter.spawn(shot, self.position(), self.rotation());
    copy.setParent(self, true);
    copy.setLocalScale(scale);
    copy.setLocalPosition(at);
    shooter.announce(GameEvent::Kind::Shot, copy);
}
} // namespace

// ---------------------------------------------------------------- hold66

// 2, 5, 9: TouchMe only; 3, 4, 6, 7: swipe only; 8: neither. Never both.
void hold66::apply() {
    const bool touchMeOnly = x == 2 || x == 5 || x == 9;
    const bool swipeOnly = x == 3 || x == 4 || x == 6 || x == 7;
    if (!swipe) return;
    swipe.setActive(swipeOnly);
    if (!TouchMe) return;
    TouchMe.setActive(touchMeOnly);
}

// ---------------------------------------------------------------- holdppp2

void holdppp2::apply() {
    if (x != 3 && x != 6 && x != 7) return;
    if (!z) return;
    fireAsChild(*this, z, {1, 1, 1}, {-1, 0.6f, 0});
}

// ---------------------------------------------------------------- CarControllershooting2

void CarControllershooting2::play() { playRequested = true; }
void CarControllershooting2::play2() { playRequested = false; }

void CarControllershooting2::tick() {
    if (!playRequested && !input().keyDown("z")) return;
    if (!z) return;
    firing = true;
    fireAsChild(*this, z, {3, 3, 3}, {6.3f, 0, 0});
    playRequested = false;
    firing = false;
}

} // namespace lr
