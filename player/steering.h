#pragma once
// Finger steering of the player's car: `swipe` and `DragFingerMove`. While a finger touches the
// screen, the car's body gets a sideways velocity proportional to the distance from the car to
// the world point under the first finger, so the car glides under the finger.
#include <string>

#include "core/tags.h"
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
        t.about(
             "Finger steering: while steering is on and a finger is down, the car's body moves "
             "sideways toward the first touch at `moveSpeed` per unit of distance, kept inside the "
             "road; a solid contact with a \"left\" or \"right\" wall stops it, and so does "
             "lifting "
             "the finger. Needs a physics body on its own object.")
            .tags({tags::kLeft, tags::kRight});
        t.field("moveSpeed", &swipe::moveSpeed, "sideways speed per unit of distance to the finger",
                "1/s")
            .field("z", &swipe::z,
                   "the gain in force this frame (`moveSpeed`, or 0 after a wall stop)", "1/s")
            .field("audio", &swipe::audio,
                   "object active while the car is steered (the engine sound)")
            .field("menus", &swipe::menus,
                   "steering on at the start; `pause` and `pause2` change it")
            .field("l", &swipe::l, "set while steering runs; gates `audio`")
            .op("pause", &swipe::pause, "steering on")
            .op("pause2", &swipe::pause2, "steering off: the car stops and `audio` goes off");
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
        t.about(
             "Finger steering for the drag chapter: acts only while the time scale is exactly 1, "
             "moves the car toward the first touch, wobbles it by a random angle up to `z` every "
             "frame, and adds 1 to the level result state at each \"sa7\" area it enters.")
            .tags({tags::kSa7})
            .readsShared({"UIManager.sa"})
            .writesShared({"UIManager.sa"});
        t.field("moveSpeed", &DragFingerMove::moveSpeed,
                "sideways speed per unit of distance to the finger", "1/s")
            .field("p", &DragFingerMove::p, "the wobble angle of the latest frame", "degrees")
            .field("z", &DragFingerMove::z, "wobble amplitude: the angle is drawn in [-z, z]",
                   "degrees");
    }
    void begin() override;
    void tick() override;
    void zoneEnter(SceneObject other) override;

  private:
    void wobble();

    std::string resultLine_; // reused for the debug log line of each "sa7" entry
};

} // namespace lr
