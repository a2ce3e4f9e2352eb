#pragma once
// The follow cameras, the camera shake and the sideways jitter of an object.
#include "host/behaviour.h"
#include "player/camera_state.h"

namespace lr {

/// Upward-only follow camera: centres the player once it is in the upper half of the view,
/// never follows it back down, and jumps home when the player falls out through the bottom.
class CameraMovement : public Behaviour {
  public:
    SceneObject player;

    static void describe(TypeBuilder<CameraMovement>& t) {
        t.about(
            "Upward-only follow camera (on the camera object): centres the player once it is in "
            "the upper half of the view, never follows it down, and sends \"gameOver\" to the "
            "player and jumps home when the player falls out through the bottom.");
        t.field("player", &CameraMovement::player, "the object followed");
    }
    void begin() override;
    void lateTick() override;

  private:
    vec2 screenPos{0, 0};
    Camera* cam = nullptr;
};

/// Keeps its object at `offset` from `target` in x and y, at its own depth.
class CameraController : public Behaviour {
  public:
    SceneObject target;
    vec3 offset{0, 0, 0};

    static void describe(TypeBuilder<CameraController>& t) {
        t.about(
            "Keeps its object at `offset` from `target` in x and y, at its own depth, after every "
            "frame.");
        t.field("target", &CameraController::target, "the object followed")
            .field("offset", &CameraController::offset, "offset from the target (z unused)",
                   "world units");
    }
    void lateTick() override;
};

/// Shakes `camTransform` around where it stood when enabled, for as long as the class-wide
/// CameraShake.shakeDuration is positive; every shaker in the scene runs that one time down.
class CameraShake : public Behaviour {
  public:
    SceneObject camTransform;
    float shakeAmount = 0.7f;
    float decreaseFactor = 1.0f;

    static void describe(TypeBuilder<CameraShake>& t) {
        t.about(
             "Shakes `camTransform` by a random offset around where it stood when enabled, for as "
             "long as `CameraShake.shakeDuration` is positive (\"shake\" areas set it); every "
             "shaker "
             "in the scene runs that one time down.")
            .readsShared({"CameraShake.shakeDuration"})
            .writesShared({"CameraShake.shakeDuration"});
        t.field("camTransform", &CameraShake::camTransform,
                "the object shaken; its own object when empty")
            .field("shakeAmount", &CameraShake::shakeAmount, "radius of the random offset",
                   "world units")
            .field("decreaseFactor", &CameraShake::decreaseFactor,
                   "seconds of shake used up per second of game time");
    }
    void created() override;
    void enabled() override;
    void tick() override;

  private:
    vec3 originalPos{0, 0, 0};
};

/// Jitters its object by 0.1 along its own x axis, back and forth, one step per frame.
class larzesh : public Behaviour {
  public:
    static void describe(TypeBuilder<larzesh>& t) {
        t.about(
            "Jitters its object by 0.1 along its own x axis, back and forth, one step per frame.");
    }
    void tick() override;

  private:
    bool flip = false;
};

} // namespace lr
