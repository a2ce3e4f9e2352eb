#pragma once
// What touching does: the player's rule set (emtiaz), enemies (enemy), clean-up areas and
// self-removing objects, the rail area that pauses car spawners, a blinking label and a
// numbered sign. Every rule decides by the exact tag of the other object.
#include <cstdint>

#include "host/behaviour.h"

namespace lr {

/// On the player's object: pickups, the lives zone, the end zone, shake zones and crashes.
class emtiaz : public Behaviour {
  public:
    SceneObject car;   ///< the player's car: darkened at a crash, spins after an enemy crash
    SceneObject bomb;  ///< explosion shown at a crash
    SceneObject bomb2; ///< second explosion shown at a crash
    SceneObject fade;  ///< screen fade shown during a shake
    float turn = 0;    ///< spin of the crashed car, degrees per second
    float s = 0;       ///< crash state: 2 once the car has crashed into an enemy
    float sec = 0;     ///< delay of both timed sequences, seconds
    bool l = false;    ///< set while a lives or result change is applied

    static void describe(TypeBuilder<emtiaz>& t) {
        t.field("car", &emtiaz::car)
            .field("bomb", &emtiaz::bomb)
            .field("bomb2", &emtiaz::bomb2)
            .field("fade", &emtiaz::fade)
            .field("turn", &emtiaz::turn)
            .field("s", &emtiaz::s)
            .field("sec", &emtiaz::sec)
            .field("l", &emtiaz::l);
    }
    void begin() override;
    void tick() override;
    void hitBegin(SceneObject other) override;
    void zoneEnter(SceneObject other) override;

  private:
    bool crashIntoEnemy();
    bool crashIntoRail();
    void setResult(int32_t sa);
    bool startShake();
    Sequence crashSequence();
    Sequence fadeSequence();
};

/// On an enemy: a touch of "Buzz" costs 100 points, switches off the collision box of `buzz`
/// and makes it blink.
class enemy : public Behaviour {
  public:
    SceneObject buzz; ///< the object whose collision box and sprite the rule works on
    float xxx = 0, xx = 0, xxxx = 0, xxxxx = 0;                   ///< blink delays, seconds
    float xxxxxx = 0, xxxxxxx = 0, xxxxxxxxx = 0, xxxxxxxxxx = 0; ///< blink delays, seconds
    bool l = false; ///< set while the score change is applied

    static void describe(TypeBuilder<enemy>& t) {
        t.field("buzz", &enemy::buzz)
            .field("xxx", &enemy::xxx)
            .field("xx", &enemy::xx)
            .field("xxxx", &enemy::xxxx)
            .field("xxxxx", &enemy::xxxxx)
            .field("xxxxxx", &enemy::xxxxxx)
            .field("xxxxxxx", &enemy::xxxxxxx)
            .field("xxxxxxxxx", &enemy::xxxxxxxxx)
            .field("xxxxxxxxxx", &enemy::xxxxxxxxxx)
            .field("l", &enemy::l);
    }
    void hitBegin(SceneObject other) override;
    void hitEnd(SceneObject other) override;

  private:
    int buzzBox(SceneObject other) const;
    bool restoreBuzz(int box);
    bool setBuzzColour(Colour c);
    Sequence blinkSequence();
};

/// A clean-up area: removes enemies, pickups and street pieces at once, rails 1 s later.
class destroy3 : public Behaviour {
  public:
    static void describe(TypeBuilder<destroy3>&) {}
    void hitBegin(SceneObject other) override;
    void zoneEnter(SceneObject other) override;
};

/// Removes its own object when it enters a rail.
class destroyinrail : public Behaviour {
  public:
    static void describe(TypeBuilder<destroyinrail>&) {}
    void zoneEnter(SceneObject other) override;
};

/// Starts its car's mover at `ss`; a rail hit darkens the car, shows `s1` and throws the car
/// back at 15 units per frame.
class destroyinrail2 : public Behaviour {
  public:
    float ss = 0;    ///< starting step of the car's mover
    SceneObject car; ///< a car carrying a Moveritemsenemy
    SceneObject s1;  ///< shown when the car is hit by a rail

    static void describe(TypeBuilder<destroyinrail2>& t) {
        t.field("ss", &destroyinrail2::ss)
            .field("car", &destroyinrail2::car)
            .field("s1", &destroyinrail2::s1);
    }
    void begin() override;
    void hitBegin(SceneObject other) override;

  private:
    bool setCarStep(float step);
};

/// Removes its own object 2 s after its first frame.
class destr : public Behaviour {
  public:
    static void describe(TypeBuilder<destr>&) {}
    void tick() override;
};

/// A trigger area that pauses car spawner 1, 2 or 3 while an object of the matching tag is in
/// it. Overlaps are not counted: the first such object to leave re-enables the spawner.
class rail : public Behaviour {
  public:
    SceneObject insattiatecar1, insattiatecar2, insattiatecar3; ///< each carries a carspawner

    static void describe(TypeBuilder<rail>& t) {
        t.field("insattiatecar1", &rail::insattiatecar1)
            .field("insattiatecar2", &rail::insattiatecar2)
            .field("insattiatecar3", &rail::insattiatecar3);
    }
    void zoneEnter(SceneObject other) override;
    void zoneExit(SceneObject other) override;

  private:
    void switchSpawner(SceneObject other, bool on);
};

/// A blinking label: the alpha of `s` alternates between about 0.000001 and 0.999999 every
/// frame; the object removes itself 4 s after its first frame.
class go : public Behaviour {
  public:
    SceneObject s;         ///< carries the text label that blinks
    float sss = 0.000001f; ///< current alpha

    static void describe(TypeBuilder<go>& t) { t.field("s", &go::s).field("sss", &go::sss); }
    void tick() override;

  private:
    Label* own = nullptr; // this object's own text label, looked up every frame
};

/// A numbered sign: shows a number from 1 to 5 drawn at begin; removes enemies that hit it.
class leaderboard : public Behaviour {
  public:
    SceneObject before; ///< label that shows the number
    SceneObject after;  ///< kept for the designers; no rule uses it
    int32_t s = 0;      ///< the number drawn
    int32_t d = 0;      ///< kept for the designers; no rule reads it

    static void describe(TypeBuilder<leaderboard>& t) {
        t.field("before", &leaderboard::before)
            .field("after", &leaderboard::after)
            .field("s", &leaderboard::s)
            .field("d", &leaderboard::d);
    }
    void begin() override;
    void hitBegin(SceneObject other) override;
};

/// Carries no rule.
class enemy7 : public Behaviour {
  public:
    static void describe(TypeBuilder<enemy7>&) {}
};

} // namespace lr
