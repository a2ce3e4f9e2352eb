#include "player/camera.h"

#include <cstdint>

#include "host/game.h"

namespace lr {

namespace {

/// Where CameraMovement puts the camera when the player falls out of view.
constexpr vec3 kHome{0, 0, -10};
/// The camera stands this far in front of the followed player.
constexpr vec3 kFollowDepth{0, 0, -10};
/// Sideways jitter step of larzesh, world units along the object's own x axis.
constexpr float kJitterStep = 0.1f;

/// The shake time as the shakers count it. CameraShake.shakeDuration is a float that every
/// shaker decreases once per frame; taking off a float frame time and storing the result as a
/// float each frame leaves rounding crumbs that outlast the last whole frame (a 3 s shake at
/// 60 frames per second would shake a 181st frame). The shakers therefore count down this
/// wider copy and write it back; a value written into shakeDuration by anyone else (a "shake"
/// area, a state edit) differs from the last write-back and is taken over as the new time.
struct ShakeCountdown {
    double remaining = 0;
    float written = 0;
};

} // namespace

// ---------------------------------------------------------------- CameraMovement

void CameraMovement::begin() { cam = object().camera(); }

void CameraMovement::lateTick() {
    if (!cam || !player) return;
    // Seen by this behaviour's own camera, whichever camera is the main one.
    vec3 projected = game().worldToScreen(player.position(), object());
    screenPos = {projected.x, projected.y};
    // Half the screen height in whole pixels: an odd height rounds down (1081 gives 540).
    int32_t h = static_cast<int32_t>(game().screenSize().y) / 2;
    if (screenPos.y >= static_cast<float>(h))
        object().setPosition(player.position() + kFollowDepth);
    if (screenPos.y <= 0) {
        object().setPosition(kHome);
        game().sendMessage(player, "gameOver");
    }
}

// ---------------------------------------------------------------- CameraController

void CameraController::lateTick() {
    if (!target) return;
    vec3 p = target.position() + offset;
    object().setPosition({p.x, p.y, object().position().z});
}

// ---------------------------------------------------------------- CameraShake

void CameraShake::created() {
    if (!camTransform) camTransform = object();
}

void CameraShake::enabled() { originalPos = camTransform.localPosition(); }

void CameraShake::tick() {
    if (!camTransform) return;
    auto& shared = this->shared<CameraShakeState>();
    auto& countdown = this->shared<ShakeCountdown>();
    if (shared.shakeDuration != countdown.written) countdown.remaining = shared.shakeDuration;
    if (countdown.remaining > 0) {
        camTransform.setLocalPosition(originalPos + random().insideUnitSphere() * shakeAmount);
        countdown.remaining -= static_cast<double>(deltaTime()) * decreaseFactor;
    } else {
        countdown.remaining = 0;
        camTransform.setLocalPosition(originalPos);
    }
    countdown.written = static_cast<float>(countdown.remaining);
    shared.shakeDuration = countdown.written;
}

// ---------------------------------------------------------------- larzesh

void larzesh::tick() {
    if (flip) {
        object().translateLocalAxes({kJitterStep, 0, 0});
        flip = false;
    } else {
        object().translateLocalAxes({-kJitterStep, 0, 0});
        flip = true;
    }
}

} // namespace lr
