#pragma once
// Finger steering of the player's car: `swipe` and `DragFingerMove`. While a finger touches the
// screen, the car's body gets a sideways velocity proportional to the distance from the car to
// the world point under the first finger, so the car glides under the finger.
#include <string>

#include "host/behaviour.h"
#include "host/object.h"
#include "host/registry.h"

namespace lr {

/// What both steering cars share: the finger point, the car's body, the offset between them,
/// and the steering step that turns the first touch into a sideways velocity.
class FingerSteering : public Behaviour {
  protected:
    /// Steps 1 to 4 of the steering step with gain `gain`: reads the first touch (there must be
    /// one), stores `touchPoint` and `fingerOffset` and sets the body's velocity. False when
    /// the camera or the body is missing, which ends the caller's hook.
    bool steerToward(float gain);
    /// Last step of the steering step: the frame the finger leaves the screen stops the car.
    void stopOnRelease();
    bool hasTouch() const;

    vec3 touchPoint{0, 0, 0};
    Body body;
    vec3 fingerOffset{0, 0, 0};
};

/// Finger steering held inside the road edges, switched on and off by buttons, with an engine
/// object shown while steering, stopped by the side walls.
class swipe : public FingerSteering {
  public:
    float moveSpeed = 10;
    float z = 0;
    SceneObject audio;
    bool menus = false;
    bool l = false;

    /// Steering on.
    void pause();
    /// Steering off.
    void pause2();

    static void describe(TypeBuilder<swipe>& t) {
        t.field("moveSpeed", &swipe::moveSpeed)
            .field("z", &swipe::z)
            .field("audio", &swipe::audio)
            .field("menus", &swipe::menus)
            .field("l", &swipe::l)
            .op("pause", &swipe::pause)
            .op("pause2", &swipe::pause2);
    }
    void begin() override;
    void tick() override;
    void hitBegin(SceneObject other) override;

  private:
    void clampToRoad();
    /// Step 3 of the frame rule; false when a missing object ended the hook.
    bool steerOnRoad();
    void holdStill();

    std::string offsetLine_; // reused for the debug log line of every steered frame
};

/// Finger steering that only acts at normal game speed, wobbles the car about its up axis and
/// counts the "sa7" areas the car enters toward the level result state.
class DragFingerMove : public FingerSteering {
  public:
    float moveSpeed = 10;
    float p = 0;
    float z = 0;

    static void describe(TypeBuilder<DragFingerMove>& t) {
        t.field("moveSpeed", &DragFingerMove::moveSpeed)
            .field("p", &DragFingerMove::p)
            .field("z", &DragFingerMove::z);
    }
    void begin() override;
    void tick() override;
    void zoneEnter(SceneObject other) override;

  private:
    void wobble();

    std::string resultLine_; // reused for the debug log line of each "sa7" entry
};

} // namespace lr
