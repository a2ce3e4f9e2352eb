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
        t.field("player", &CameraMovement::player);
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
        t.field("target", &CameraController::target).field("offset", &CameraController::offset);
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
        t.field("camTransform", &CameraShake::camTransform)
            .field("shakeAmount", &CameraShake::shakeAmount)
            .field("decreaseFactor", &CameraShake::decreaseFactor);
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
    static void describe(TypeBuilder<larzesh>&) {}
    void tick() override;

  private:
    bool flip = false;
};

} // namespace lr
