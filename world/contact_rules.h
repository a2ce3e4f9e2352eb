#pragma once
// What touching does: the player's rule set (emtiaz), enemies (enemy), clean-up areas and
// self-removing objects, the rail area that pauses car spawners, a blinking label and a
// numbered sign. Every rule decides by the exact tag of the other object.
#include <cstdint>

#include "core/tags.h"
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
        t.about(
             "The player's contact rules, on the player's object: an \"emtiaz\" pickup gives 1000 "
             "points and is removed; an \"enemy\" crash ends the level (result 0) after `sec` "
             "seconds with the car darkened and spinning; a \"rail\" crash ends it at once; a "
             "\"leadernumber\" area costs a life, the \"End\" area sets the result to 3, and a "
             "\"shake\" area shakes the camera for 3 s and shows `fade` for `sec` seconds.")
            .tags({tags::kEmtiaz, tags::kEnemy, tags::kRail, tags::kLeadernumber, tags::kEnd,
                   tags::kShake})
            .readsShared({"UIManager.score", "UIManager.leadernumber"})
            .writesShared({"UIManager.score", "UIManager.leadernumber", "UIManager.sa",
                           "CameraShake.shakeDuration"});
        t.field("car", &emtiaz::car,
                "the player's car: darkened at a crash, spins after an enemy crash")
            .field("bomb", &emtiaz::bomb, "explosion shown at a crash")
            .field("bomb2", &emtiaz::bomb2, "second explosion shown at a crash")
            .field("fade", &emtiaz::fade, "screen fade shown during a shake")
            .field("turn", &emtiaz::turn, "spin of the crashed car", "degrees per second")
            .field("s", &emtiaz::s, "crash state: 2 once the car has crashed into an enemy")
            .field("sec", &emtiaz::sec, "delay of the crash result and length of the fade",
                   "seconds")
            .field("l", &emtiaz::l,
                   "set while a lives or result change is applied; no rule reads it");
    }
    void begin() override;
    void tick() override;
    void hitBegin(SceneObject other) override;
    void zoneEnter(SceneObject other) override;

  private:
    bool crashIntoEnemy(SceneObject other);
    bool crashIntoRail(SceneObject other);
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
        t.about(
             "On an enemy car: a solid contact with \"Buzz\" costs 100 points, switches off the "
             "collision box of `buzz` and makes `buzz` blink (transparent and white in turn after "
             "each of the eight delays); the box comes back when the contact ends.")
            .tags({tags::kBuzz})
            .readsShared({"UIManager.score"})
            .writesShared({"UIManager.score"});
        t.field("buzz", &enemy::buzz, "the object whose collision box and sprite the rule works on")
            .field("xxx", &enemy::xxx, "first blink delay", "seconds")
            .field("xx", &enemy::xx, "second blink delay", "seconds")
            .field("xxxx", &enemy::xxxx, "third blink delay", "seconds")
            .field("xxxxx", &enemy::xxxxx, "fourth blink delay", "seconds")
            .field("xxxxxx", &enemy::xxxxxx, "fifth blink delay", "seconds")
            .field("xxxxxxx", &enemy::xxxxxxx, "sixth blink delay", "seconds")
            .field("xxxxxxxxx", &enemy::xxxxxxxxx, "seventh blink delay", "seconds")
            .field("xxxxxxxxxx", &enemy::xxxxxxxxxx, "eighth blink delay", "seconds")
            .field("l", &enemy::l, "set while the score change is applied; no rule reads it");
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
    static void describe(TypeBuilder<destroy3>& t) {
        t.about(
             "A clean-up area below the road: removes \"enemy\" and \"emtiaz\" objects that touch "
             "it at once and \"rail\" objects 1 s later, and \"street\" pieces that enter it.")
            .tags({tags::kEnemy, tags::kEmtiaz, tags::kRail, tags::kStreet});
    }
    void hitBegin(SceneObject other) override;
    void zoneEnter(SceneObject other) override;
};

/// Removes its own object when it enters a rail.
class destroyinrail : public Behaviour {
  public:
    static void describe(TypeBuilder<destroyinrail>& t) {
        t.about("Removes its own object when it enters a \"rail\" area.").tags({tags::kRail});
    }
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
        t.about(
             "Starts its car's `Moveritemsenemy` at the step `ss`; a solid contact with a \"rail\" "
             "darkens the car, shows `s1` and throws the car back at 15 units a frame.")
            .tags({tags::kRail});
        t.field("ss", &destroyinrail2::ss, "starting step of the car's mover", "units per frame")
            .field("car", &destroyinrail2::car, "a car carrying a `Moveritemsenemy`")
            .field("s1", &destroyinrail2::s1, "shown when the car is hit by a rail");
    }
    void begin() override;
    void hitBegin(SceneObject other) override;

  private:
    bool setCarStep(float step);
};

/// Removes its own object 2 s after its first frame.
class destr : public Behaviour {
  public:
    static void describe(TypeBuilder<destr>& t) {
        t.about("Removes its own object 2 s after its first frame.");
    }
    void tick() override;
};

/// A trigger area that pauses car spawner 1, 2 or 3 while an object of the matching tag is in
/// it. Overlaps are not counted: the first such object to leave re-enables the spawner.
class rail : public Behaviour {
  public:
    SceneObject insattiatecar1, insattiatecar2, insattiatecar3; ///< each carries a carspawner

    static void describe(TypeBuilder<rail>& t) {
        t.about("A trigger area that pauses car spawner 1, 2 or 3 while an object tagged "
                "\"insattiatecar1\", \"insattiatecar2\" or \"insattiatecar3\" is in it; the first "
                "such "
                "object to leave switches the spawner on again.")
            .tags({tags::kInsattiatecar1, tags::kInsattiatecar2, tags::kInsattiatecar3});
        t.field("insattiatecar1", &rail::insattiatecar1,
                "object carrying car spawner 1 (`carspawner`)")
            .field("insattiatecar2", &rail::insattiatecar2, "object carrying car spawner 2")
            .field("insattiatecar3", &rail::insattiatecar3, "object carrying car spawner 3");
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

    static void describe(TypeBuilder<go>& t) {
        t.about(
            "A blinking label: the alpha of `s`'s label flips between about 0 and 1 every frame, "
            "in "
            "the colour of its own label; its object removes itself 4 s after its first frame.");
        t.field("s", &go::s, "object carrying the label that blinks")
            .field("sss", &go::sss, "current alpha", "0 to 1");
    }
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
        t.about("A numbered sign: shows a number from 1 to 5 drawn at its start; removes \"enemy\" "
                "cars that hit it.")
            .tags({tags::kEnemy});
        t.field("before", &leaderboard::before, "label that shows the number")
            .field("after", &leaderboard::after, "not used by any rule")
            .field("s", &leaderboard::s, "the number drawn, 1 to 5")
            .field("d", &leaderboard::d, "not used by any rule");
    }
    void begin() override;
    void hitBegin(SceneObject other) override;
};

/// Carries no rule.
class enemy7 : public Behaviour {
  public:
    static void describe(TypeBuilder<enemy7>& t) {
        t.about("Carries no rule: a marker for designers.");
    }
};

} // namespace lr
