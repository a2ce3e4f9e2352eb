#include "player/axis_movement.h"

#include "host/game.h"
#include "host/input.h"

namespace lr {

namespace {
// The joystick's direction is shortened to this length (full deflection).
constexpr float kMaxDeflection = 0.5f;
} // namespace

// ---------------------------------------------------------------- Joystick

void Joystick::begin() { circle.setLocalPosition({0, 0, 0}); }

void Joystick::tick() {
    const Input& in = input();
    if (in.pointerDown() && !showAtBase()) return;
    if (in.pointerHeld()) {
        touchStart = true;
        if (!readPointer()) return;
    } else {
        touchStart = false;
    }
    if (in.pointerUp()) circle.setLocalPosition({0, 0, 0});
}

// The sprites shown here are never hidden again.
bool Joystick::showAtBase() {
    if (!circle || !circle.sprite()) return false;
    circle.setPosition({pointA.x, pointA.y, 0});
    circle.sprite()->visible = true;
    if (!outerCircle || !outerCircle.sprite()) return false;
    outerCircle.sprite()->visible = true;
    return true;
}

// Only the pointer's x is read from the screen: the camera's own world y and z stand in for
// the screen y and the depth, so a camera that stands still gives the same pointB.y every frame.
bool Joystick::readPointer() {
    SceneObject camera = game().mainCamera();
    if (!camera) return false;
    const vec3 cameraAt = camera.position();
    const vec3 world = game().screenToWorld({input().pointerPosition().x, cameraAt.y, cameraAt.z});
    pointB = {world.x, world.y};
    return true;
}

// The player is pushed away from the pointer's side, and the knob goes to the negated point
// pointA + d (not a reflection about pointA).
void Joystick::physicsTick() {
    if (!touchStart) return;
    vec2 d = pointB - pointA;
    if (glm::length(d) > kMaxDeflection) d = glm::normalize(d) * kMaxDeflection;
    if (!player) return;
    moveCharacter(-d);
    circle.setPosition({-(pointA.x + d.x), -(pointA.y + d.y), 0});
}

void Joystick::moveCharacter(vec2 direction) {
    player.translateLocalAxes(vec3(direction, 0) * speed * deltaTime());
}

// ---------------------------------------------------------------- joy

void joy::pause() { paused = true; }
void joy::pause2() { paused = false; }

void joy::begin() { body = object().body(); }

// Any non-zero input, however small, gives full speed in its direction.
void joy::tick() {
    vec2 axes{input().axis("Horizontal"), input().axis("Vertical")};
    const float length = glm::length(axes);
    if (length > 0) axes /= length;
    moveVelocity = axes * speed;
}

void joy::physicsTick() {
    if (!body) return;
    body.movePosition(vec2(object().position()) + moveVelocity * deltaTime());
}

// ---------------------------------------------------------------- Movement

void Movement::begin() {
    screenWidth = game().screenSize().x;
    body = character.body();
}

// A touch exactly on the middle column pushes neither way.
void Movement::tick() {
    const float middle = screenWidth * 0.5f;
    for (const Touch& touch : input().touches()) {
        if (touch.position.x > middle) push(+1);
        if (touch.position.x < middle) push(-1);
    }
}

void Movement::push(float direction) { body.addForce({moveSpeed * direction * deltaTime(), 0}); }

} // namespace lr
