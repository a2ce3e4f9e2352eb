#pragma once
// Movers: step movers that shift their object by a fixed step per rendered frame along one
// axis of the parent's frame (only while the time scale is exactly 1), and wall patrollers
// that move in world x at a speed per second and turn round at the wall areas.
#include <cstdint>

#include "core/tags.h"
#include "host/behaviour.h"

namespace lr {

/// What every step mover shares: the time-scale test and the per-frame local step.
class StepMover : public Behaviour {
  protected:
    /// Paused or slowed time freezes every step mover: the test is equality with 1.
    bool steps() const { return timeScale() == 1.0f; }
    /// Adds `delta` to the local position: a step along the parent's axes, not scaled by time.
    void stepLocal(vec3 delta);
};

/// The axis of the parent's frame a step mover travels along.
struct StepAxis {
    int axis; ///< 0 = x, 1 = y
};
inline constexpr StepAxis kMoveritemsAxis{1};
inline constexpr StepAxis kMoveritemsenemyAxis{1};
inline constexpr StepAxis kMoverplanetsAxis{0};

/// Moveritems, Moveritemsenemy (y) and Moverplanets (x): `s` units per frame along one axis.
template <const StepAxis& K> class AxisMover : public StepMover {
  public:
    float s = 0; ///< step per frame; a negative step moves against the axis

    static void describe(TypeBuilder<AxisMover>& t) {
        t.about(std::string("A step mover: adds `s` to its local ") + (K.axis == 0 ? "x" : "y") +
                " every frame (along its parent's axis), only while the time scale is exactly 1.");
        t.field("s", &AxisMover::s, "step per frame; a negative step moves against the axis",
                "local units per frame");
    }
    void tick() override {
        if (!steps()) return;
        vec3 d{0, 0, 0};
        d[K.axis] = s;
        stepLocal(d);
    }
};

using Moveritems = AxisMover<kMoveritemsAxis>;
using Moveritemsenemy = AxisMover<kMoveritemsenemyAxis>;
using Moverplanets = AxisMover<kMoverplanetsAxis>;

/// Steps along the parent's y axis, removes its object 5 s after its first moving frame, and
/// costs the player 60 points at each touch of "Buzz".
class Mover : public StepMover {
  public:
    float s = 0; ///< step per frame along the parent's y axis
    float l = 0; ///< kept for the designers; no rule reads it

    static void describe(TypeBuilder<Mover>& t) {
        t.about(
             "A step mover along its parent's y axis (only while the time scale is exactly 1) that "
             "removes its object 5 s after its first moving frame and costs 60 points at each "
             "solid "
             "contact with \"Buzz\".")
            .tags({tags::kBuzz})
            .writesShared({"UIManager.score"});
        t.field("s", &Mover::s, "step per frame along the parent's y axis", "local units per frame")
            .field("l", &Mover::l, "not used by any rule");
    }
    void tick() override;
    void hitBegin(SceneObject other) override;
};

/// The road's shared step: every Moveritems2 moves by the class-wide `s` and makes it grow by
/// 0.000001 per frame, so the road speeds up the longer a level runs.
class Moveritems2 : public StepMover {
  public:
    float ss = 0; ///< this object's copy of the class-wide step, refreshed every frame

    static void describe(TypeBuilder<Moveritems2>& t) {
        t.about("The road's shared step: moves its object along the parent's y by the class-wide "
                "`Moveritems2.s` (set by the chosen car) every frame while the time scale is "
                "exactly 1, "
                "and makes it grow by 0.000001 a frame, so the road speeds up the longer a level "
                "runs.")
            .readsShared({"Moveritems2.s"})
            .writesShared({"Moveritems2.s"});
        t.field("ss", &Moveritems2::ss,
                "copy of the shared step, refreshed every frame; no rule reads it",
                "local units per frame");
    }
    void tick() override;
};

/// movingenemy and movingfish: the same patrol between the "divarechap" (left) and
/// "divarerast" (right) walls, under two names.
template <class Name> class WallPatroller : public Behaviour {
  public:
    float z = 0; ///< world units per second in x; the sign is the direction

    static void describe(TypeBuilder<WallPatroller>& t) {
        t.about("A patroller: moves in world x at `z` units a second and turns round on entering a "
                "\"divarechap\" (left) or \"divarerast\" (right) wall area.")
            .tags({tags::kDivarechap, tags::kDivarerast});
        t.field("z", &WallPatroller::z, "speed in x; positive moves right",
                "world units per second");
    }
    void tick() override;
    void zoneEnter(SceneObject other) override;
};

struct MovingenemyName;
struct MovingfishName;
using movingenemy = WallPatroller<MovingenemyName>;
using movingfish = WallPatroller<MovingfishName>;

extern template class WallPatroller<MovingenemyName>;
extern template class WallPatroller<MovingfishName>;

} // namespace lr
