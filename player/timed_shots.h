#pragma once
// Things that happen on the player's side without steering: `hold66` switches two objects at
// random every `Timer` seconds, `holdppp2` fires a shot at random every `Timer` seconds, and
// `CarControllershooting2` fires one shot on a button or the key "z".
#include "host/behaviour.h"
#include "host/object.h"
#include "host/random.h"
#include "host/registry.h"

namespace lr {

/// The timed draw both random switchers share: every `Timer` seconds of scaled time (rounded up
/// to whole frames, the first on the first frame) a new `x` in 2 … 9 is drawn and the
/// behaviour's `apply()` acts on it. `Self` holds the fields `x`, `Timer` and `countdown`.
template <class Self> class TimedDraw : public Behaviour {
  public:
    /// Restarts the wait for a full `Timer` and draws a new `x`, without acting on it.
    void firebullet() {
        Self& s = self();
        s.countdown = s.Timer;
        s.x = draw();
    }
    void tick() override {
        Self& s = self();
        s.countdown -= deltaTime();
        if (s.countdown > 0) return;
        // The overshoot of a long frame is dropped: one draw, then a full Timer.
        s.countdown = s.Timer;
        s.x = draw();
        s.apply();
    }

  private:
    Self& self() { return static_cast<Self&>(*this); }
    int32_t draw() const { return random().range(2, 10); }
};

/// Shows `swipe` or `TouchMe`, or neither, by the latest draw.
class hold66 : public TimedDraw<hold66> {
  public:
    SceneObject swipe;
    SceneObject TouchMe;
    int32_t x = 0;
    float Timer = 6;

  private:
    float countdown = 0;

  public:
    float sec = 3;

    static void describe(TypeBuilder<hold66>& t) {
        t.about(
            "A timed random switch: every `Timer` seconds (the first on the first frame) it draws "
            "`x` in 2 to 9 and shows `swipe` alone (3, 4, 6, 7), `TouchMe` alone (2, 5, 9) or "
            "neither (8).");
        t.field("swipe", &hold66::swipe, "first switched object (any object)")
            .field("TouchMe", &hold66::TouchMe, "second switched object")
            .field("x", &hold66::x, "the latest draw, 2 to 9")
            .field("Timer", &hold66::Timer, "time between draws", "seconds")
            .field("sec", &hold66::sec, "not used by any rule", "seconds")
            .op("firebullet", &hold66::firebullet,
                "restart the wait for a full `Timer` and draw without acting");
    }

  private:
    friend class TimedDraw<hold66>;
    void apply();
};

/// Fires a copy of `z` just beside itself on three of the eight draws.
class holdppp2 : public TimedDraw<holdppp2> {
  public:
    SceneObject z;
    int32_t x = 0;
    float Timer = 11;

  private:
    float countdown = 0;

  public:
    float sec = 3;

    static void describe(TypeBuilder<holdppp2>& t) {
        t.about(
            "Timed random shots: every `Timer` seconds (the first on the first frame) it draws `x` "
            "in 2 to 9 and on 3, 6 or 7 fires a copy of `z` as its own child, just beside itself.");
        t.field("z", &holdppp2::z, "the shot template")
            .field("x", &holdppp2::x, "the latest draw, 2 to 9")
            .field("Timer", &holdppp2::Timer, "time between draws", "seconds")
            .field("sec", &holdppp2::sec, "not used by any rule", "seconds")
            .op("firebullet", &holdppp2::firebullet,
                "restart the wait for a full `Timer` and draw without firing");
    }

  private:
    friend class TimedDraw<holdppp2>;
    void apply();
};

/// Fires one copy of `z` ahead of itself on the frame after `play` or a press of "z"; however
/// many requests came in, a frame fires at most one shot.
class CarControllershooting2 : public Behaviour {
  public:
    SceneObject z;

    void play();
    /// Cancels a request not yet served.
    void play2();

    static void describe(TypeBuilder<CarControllershooting2>& t) {
        t.about(
            "The shooter car: fires one copy of `z` ahead of itself on the frame after `play` or "
            "while the key \"z\" goes down; at most one shot a frame.");
        t.field("z", &CarControllershooting2::z, "the shot template")
            .op("play", &CarControllershooting2::play, "fire at the next frame")
            .op("play2", &CarControllershooting2::play2, "cancel a shot not yet fired");
    }
    void tick() override;

  private:
    bool firing = false; // raised and lowered within the firing step
    bool playRequested = false;
};

} // namespace lr
