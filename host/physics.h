#pragma once
// The 2D physics world: a thin layer over Box2D. Behaviours reach it only through
// SceneObject::body() and SceneObject::setBoxEnabled(); the game loop drives it.
//
// Which pairs report (and are simulated):
//  - Box2D makes contacts only when at least one of the two bodies is dynamic, so anything
//    that must be seen moving past a static area (cars, pickups, the player) has a dynamic body.
//    Objects moved by setting their transform keep a dynamic body (gravity scale 0); the body
//    follows the object before every step and is kept awake.
//  - A trigger area (sensor) against another box reports only when a behaviour on either
//    object listens to zone hooks; other sensor pairs are filtered out.
//  - Two solid boxes always collide (they have a solid response to compute) and report
//    hitBegin / hitEnd.
//  - A box switched off takes no part in contacts: it begins none and gets no solid response.
//    A contact it already had is still followed, and its end is reported when the two boxes
//    really stop overlapping, so switching a box off and on again while it still overlaps
//    reports nothing. Switched on while it overlaps a box it had no contact with, it begins one.
#include <cstdint>
#include <memory>
#include <vector>

#include "host/math.h"
#include "host/scene_defaults.h"

namespace lr {

class Game;

struct ContactEvent {
    enum Kind : uint8_t { HitBegin, HitEnd, ZoneEnter, ZoneExit };
    Kind kind;
    uint32_t a, aGen; // object index and generation
    uint32_t b, bGen;
    uint32_t aBox, bBox; // which box of each object (index in its box list)
};

class Physics {
  public:
    explicit Physics(Game& game);
    ~Physics();
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    /// Drops every body and starts an empty world (scene load).
    void reset(vec2 gravity = kDefaultGravity);
    /// Makes room, at a scene load, for `bodies` more bodies with `boxes` boxes between them
    /// (at most `boxesPerBody` each): their records, and Box2D's own blocks for bodies, boxes
    /// and their contacts, so that bodies of the first copies spawned allocate nothing.
    void makeRoom(size_t bodies, size_t boxes, size_t boxesPerBody);

    /// Creates the body of a new object that has a body or boxes in its scene data
    /// (no-op otherwise). Templates get none.
    void objectCreated(uint32_t objectIndex);
    /// Destroys the object's body (end-of-frame removal, scene load). Contacts that end
    /// here are not reported.
    void objectDestroyed(uint32_t objectIndex);
    /// Takes the body of an object that is being removed out of the world now, appending the
    /// ends of its ongoing contacts to `events`, so they can be reported while both objects
    /// still exist.
    void objectLeaving(uint32_t objectIndex, std::vector<ContactEvent>& events);

    /// One fixed step: objects moved by code carry their bodies along, activity and box
    /// switches are applied, the world steps, dynamic bodies carry their objects along, and
    /// the contacts that began or ended are appended to `events` (not yet delivered).
    void step(float dt, std::vector<ContactEvent>& events);

    // Body operations (object index of a live object with a body; otherwise no effect).
    bool hasBody(uint32_t objectIndex) const;
    vec2 velocity(uint32_t objectIndex) const;
    void setVelocity(uint32_t objectIndex, vec2 v);
    void addForce(uint32_t objectIndex, vec2 f);
    void movePosition(uint32_t objectIndex, vec2 target);
    /// Box switches take effect from the next step. An ongoing contact of a box turned off
    /// goes on until the boxes separate (then hitEnd / zoneExit), without a solid response.
    void setBoxEnabled(uint32_t objectIndex, int boxIndex, bool enabled);

    size_t bodyCount() const;
    /// Time spent inside Box2D's own Step during the last step() call, seconds; 0 unless step
    /// timing is on (the clock is not read on every step of an ordinary run).
    double lastBox2dStepSeconds() const;
    void setStepTiming(bool on);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace lr
