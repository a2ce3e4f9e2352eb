#pragma once
// Bullet and star waves: every frame a die is rolled; a 3 starts a timed wave that, `l`
// seconds of scaled time later, puts one copy of the template under the emitter.
#include <cstdint>

#include "host/behaviour.h"

namespace lr {

/// instantiatbullet.numbone: class-wide, kept for the designers; no rule reads it.
struct instantiatbulletState {
    static constexpr const char* stateName = "instantiatbullet";
    int32_t numbone = 0;
    static void describe(StateFields<instantiatbulletState>& f) {
        f.field("numbone", &instantiatbulletState::numbone);
    }
};

/// instantiatstar.numbone: class-wide, kept for the designers; no rule reads it.
struct instantiatstarState {
    static constexpr const char* stateName = "instantiatstar";
    int32_t numbone = 0;
    static void describe(StateFields<instantiatstarState>& f) {
        f.field("numbone", &instantiatstarState::numbone);
    }
};

/// What both emitters share: the template, the delay and the die.
class WaveEmitter : public Behaviour {
  public:
    SceneObject z;  ///< the template to copy
    float l = 0;    ///< seconds between the die showing 3 and the spawn
    int32_t zz = 0; ///< the latest die value
    int32_t p = 0;  ///< faces of the die: drawn in [0, p)

  protected:
    template <class Self> static void describeDie(TypeBuilder<Self>& t) {
        // Members of this base: the field type is named so the pointer converts to Self's.
        t.template field<SceneObject>("z", &Self::z, "the template to copy")
            .template field<float>("l", &Self::l, "delay between the die showing 3 and the spawn",
                                   "seconds")
            .template field<int32_t>("zz", &Self::zz, "the latest die value")
            .template field<int32_t>("p", &Self::p, "faces of the die: drawn in [0, p)");
    }
    /// Rolls the die into zz; true when it shows 3.
    bool rollDie();
    /// A copy of z at the emitter's world placement, made its child keeping that placement.
    SceneObject spawnChild();
};

class instantiatbullet : public WaveEmitter {
  public:
    static void describe(TypeBuilder<instantiatbullet>& t) {
        t.about("A bullet wave: every frame it rolls a die of `p` faces; a 3 puts one copy of `z` "
                "under the emitter `l` seconds later.");
        describeDie(t);
    }
    void tick() override;

  private:
    Sequence bulletWave();
};

class instantiatstar : public WaveEmitter {
  public:
    int32_t zx = 0; ///< kept for the designers; no rule reads it
    int32_t zy = 0; ///< number of heights: drawn in [0, zy)

    static void describe(TypeBuilder<instantiatstar>& t) {
        t.about(
            "A star wave: every frame it rolls a die of `p` faces; a 3 puts one copy of `z` under "
            "the emitter `l` seconds later, at a random height in [0, `zy`) above it.");
        describeDie(t);
        t.field("zx", &instantiatstar::zx, "not used by any rule")
            .field("zy", &instantiatstar::zy, "number of heights: drawn in [0, zy)", "local units");
    }
    void tick() override;
    int32_t height() const { return starHeight; }

  private:
    Sequence starWave();

    int32_t unused = 0;     // kept from the design; no rule reads it
    int32_t starHeight = 0; // latest height drawn, local units above the emitter
};

} // namespace lr
