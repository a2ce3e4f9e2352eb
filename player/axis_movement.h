#pragma once
// The player's other controllers: the on-screen `Joystick`, `joy` on the named input axes and
// `Movement`, which pushes a character toward the half of the screen that is touched.
#include "host/behaviour.h"
#include "host/object.h"
#include "host/registry.h"

namespace lr {

/// An on-screen joystick: while the pointer is held, the player is moved on every physics step
/// along the (shortened) direction from the base point to the pointer's world point, turned
/// around, and the knob is placed at the negated point base + direction.
class Joystick : public Behaviour {
  public:
    SceneObject player;
    float speed = 5;

  private:
    bool touchStart = false;

  public:
    vec2 pointA{0, 0};
    vec2 pointB{0, 0};
    SceneObject circle;
    SceneObject outerCircle;

    static void describe(TypeBuilder<Joystick>& t) {
        t.about(
            "An on-screen joystick: while the pointer (a touch) is held, every physics step moves "
            "`player` along the direction from the base point `pointA` to the pointer, at most 0.5 "
            "long, turned around, times `speed`; the knob and ring show while held.");
        t.field("player", &Joystick::player, "the object moved")
            .field("speed", &Joystick::speed, "world units per second per unit of direction", "1/s")
            .field("pointA", &Joystick::pointA, "fixed base point of the joystick", "world units")
            .field("pointB", &Joystick::pointB, "the pointer's world point, written while held",
                   "world units")
            .field("circle", &Joystick::circle, "the knob (a sprite)")
            .field("outerCircle", &Joystick::outerCircle, "the base ring (a sprite)");
    }
    void begin() override;
    void tick() override;
    void physicsTick() override;

  private:
    /// Shows the knob at the base point and both sprites; false when one is missing.
    bool showAtBase();
    /// Reads the pointer's world point; false when there is no camera.
    bool readPointer();
    void moveCharacter(vec2 direction);
};

/// Moves its own body by the "Horizontal" and "Vertical" axes at a constant speed in the
/// direction they point.
class joy : public Behaviour {
  public:
    float speed = 0;

    void pause();
    void pause2();

    static void describe(TypeBuilder<joy>& t) {
        t.about("Moves its own object's physics body by the input axes \"Horizontal\" and "
                "\"Vertical\" (arrow keys) at a constant speed.");
        t.field("speed", &joy::speed, "speed at full axis", "world units per second")
            .op("pause", &joy::pause, "raise a flag that no movement rule reads")
            .op("pause2", &joy::pause2, "lower that flag");
    }
    void begin() override;
    void tick() override;
    void physicsTick() override;

  private:
    vec2 moveVelocity{0, 0};
    Body body;
    bool paused = false; // raised and lowered by the buttons; no movement rule reads it
};

/// Pushes a character's body right for every touch on the right half of the screen and left
/// for every touch on the left half, split at half of the screen width read at begin.
class Movement : public Behaviour {
  public:
    float moveSpeed = 300;
    SceneObject character;

    static void describe(TypeBuilder<Movement>& t) {
        t.about(
            "Screen-half steering: pushes `character`'s physics body right with a force for every "
            "touch on the right half of the screen and left for every touch on the left half.");
        t.field("moveSpeed", &Movement::moveSpeed, "force of one touch's push", "force units")
            .field("character", &Movement::character, "the object whose body is pushed");
    }
    void begin() override;
    void tick() override;

  private:
    void push(float direction);

    Body body;
    float screenWidth = 0;
};

} // namespace lr
