#include "player/steering.h"

#include "core/level_score.h"
#include "host/format.h"
#include "host/game.h"
#include "host/input.h"
#include "host/random.h"

namespace lr {

namespace {
// The road's edges in world x: a finger beyond the bound puts the car back at the snap value,
// slightly inside it.
constexpr float kRoadBound = 2.487f;
constexpr float kRoadSnap = 2.48f;
// How far each frame's wobble goes from the car's rotation toward the drawn one.
constexpr float kWobbleBlend = 0.5f;

// Normalised linear blend of two rotations. q and -q are the same rotation: taking the one on
// `from`'s side keeps the blend on the short way, and the two can never cancel out.
quat nlerp(quat from, quat to, float t) {
    if (glm::dot(from, to) < 0) to = -to;
    return glm::normalize(glm::lerp(from, to, t));
}
} // namespace

// ---------------------------------------------------------------- the steering step

bool FingerSteering::hasTouch() const { return !input().touches().empty(); }

bool FingerSteering::steerToward(float gain) {
    const Touch& first = input().touches()[0];
    if (!game().mainCamera()) return false;
    const vec3 world = game().screenToWorld({first.position.x, first.position.y, 0});
    touchPoint = {world.x, world.y, 0};
    fingerOffset = touchPoint - object().position();
    if (!body) return false;
    body.setVelocity({gain * fingerOffset.x, 0});
    return true;
}

void FingerSteering::stopOnRelease() {
    if (input().touches()[0].phase == TouchPhase::Ended) body.setVelocity({0, 0});
}

// ---------------------------------------------------------------- swipe

void swipe::pause() { menus = true; }
void swipe::pause2() { menus = false; }

void swipe::begin() {
    body = object().body();
    l = false;
}

void swipe::tick() {
    clampToRoad();
    if (!steerOnRoad()) return;
    if (!menus) holdStill();
}

// The clamp looks at the stored finger point, not at the car, and runs with steering on or off.
void swipe::clampToRoad() {
    SceneObject car = object();
    if (touchPoint.x < -kRoadBound) {
        touchPoint.x = -kRoadSnap;
        const vec3 at = car.position();
        car.setPosition({-kRoadSnap, at.y, at.z});
    }
    if (touchPoint.x > kRoadBound) {
        touchPoint.x = kRoadSnap;
        const vec3 at = car.position();
        car.setPosition({kRoadSnap, at.y, at.z});
    }
}

bool swipe::steerOnRoad() {
    if (!(touchPoint.x > -kRoadBound && touchPoint.x < kRoadBound)) return true;
    z = moveSpeed;
    if (!menus) return true;
    l = true;
    if (!hasTouch()) return true;
    formatFloat(fingerOffset.x, offsetLine_);
    log(offsetLine_);
    if (!steerToward(z)) return false;
    if (l) {
        if (!audio) return false;
        audio.setActive(true);
    }
    stopOnRelease();
    return true;
}

void swipe::holdStill() {
    if (!audio) return;
    audio.setActive(false);
    z = 0;
    body.setVelocity({0, 0});
}

// A side wall stops the car only until the next frame's steering step.
void swipe::hitBegin(SceneObject other) {
    if (other.tag() != tags::kLeft && other.tag() != tags::kRight) return;
    z = 0;
    body.setVelocity({0, 0});
}

// ---------------------------------------------------------------- DragFingerMove

void DragFingerMove::begin() { body = object().body(); }

void DragFingerMove::tick() {
    if (timeScale() != 1.0f) return;
    if (hasTouch()) {
        if (!steerToward(moveSpeed)) return;
        stopOnRelease();
    }
    p = random().range(-z, z);
    wobble();
}

void DragFingerMove::wobble() {
    SceneObject car = object();
    const quat drawn = glm::angleAxis(glm::radians(p), vec3(0, 1, 0));
    car.setLocalRotation(nlerp(car.localRotation(), drawn, kWobbleBlend));
}

void DragFingerMove::zoneEnter(SceneObject other) {
    if (other.tag() != tags::kSa7) return;
    UIManagerState& ui = shared<UIManagerState>();
    ui.sa += 1;
    formatInt(ui.sa, resultLine_);
    log(resultLine_);
}

} // namespace lr
