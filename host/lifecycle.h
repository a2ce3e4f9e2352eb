#pragma once
// The lifecycle of behaviours: the scene order every hook walk follows, the activation of
// objects, and one function per hook walk.
//
// The order of a behaviour's hooks, written down once:
//   created   once, the first time its object is active in the hierarchy;
//   enabled   each time it becomes live: enabled, on an active object, not a template;
//   begin     once, at the next walk of the begins, before its first tick or physics tick;
//   physicsTick, the contact and zone hooks, tick, lateTick   while live and begun;
//   disabled  each time it stops being live (switched off, its object made inactive, or going).
// A walk visits the behaviours in scene order; behaviours added during a walk wait for the
// next walk of that hook.
#include <cstdint>
#include <vector>

#include "host/object.h"
#include "host/physics.h"

namespace lr {

class Behaviour;
struct BehaviourType;
class Cameras;
class ObjectPool;

class Lifecycle {
  public:
    /// `game` is what the behaviours' services reach; `cameras` hears when an object with a
    /// camera becomes active or inactive.
    Lifecycle(Game& game, ObjectPool& pool, Cameras& cameras);
    Lifecycle(const Lifecycle&) = delete;
    Lifecycle& operator=(const Lifecycle&) = delete;

    // ---- behaviours ----
    /// Ties a new behaviour (or a copy's) to its object: the one place that does it. It starts
    /// its own life: not begun, not live, not yet in the scene order.
    void wire(Behaviour& b, const BehaviourType& type, SceneObject o);
    /// Puts a wired behaviour at the end of the scene order (and of the walks of its hooks).
    void join(Behaviour& b);
    /// A behaviour of `type` added to a live object now: wired, joined, and when the object
    /// is active, `created` and `enabled` at once.
    Behaviour& add(SceneObject o, const BehaviourType& type);
    /// Switches a behaviour on or off; `enabled` / `disabled` run at once when that changes
    /// whether it is live.
    void setEnabled(Behaviour& b, bool on);

    // ---- activation ----
    /// Recomputes whether an object and its children are active: `created` the first time,
    /// then `enabled` for each enabled behaviour; `disabled` when they stop being active.
    void refreshActive(uint32_t index, bool parentActive);
    void setActive(SceneObject o, bool active);
    /// An object is going: each of its live behaviours gets `disabled`, then leaves the
    /// scene order (the hole is closed later, see compactIfWorthIt).
    void objectGoing(ObjectData& d);

    // ---- the walks of the frame, each in scene order ----
    /// `begin` for the behaviours not begun yet that are live and not being removed.
    void runBegins();
    void runPhysicsTicks();
    void runTicks();
    void runLateTicks();
    /// The contact and zone hooks of `events`, both sides, to begun live behaviours.
    void deliverContacts(const std::vector<ContactEvent>& events);
    /// The other object's box while a contact or zone hook runs, else -1.
    int contactOtherBox() const { return contactOtherBox_; }

    // ---- upkeep ----
    /// Drops the holes of removed behaviours from the scene order once they are a good part
    /// of it, so that a frame that removes one car does not pay for walking every behaviour.
    void compactIfWorthIt();
    /// Drops every hole now (the scene went).
    void compact();
    /// Room for `more` behaviours in the scene order (a scene load, for its copies).
    void reserve(size_t more);

  private:
    /// The one rule of `enabled` / `disabled`: a behaviour is live while it is enabled on an
    /// active object that is not a template and not going; the hook runs when that changes.
    void refreshLive(Behaviour& b, bool objectGoing = false);
    void runCreated(ObjectData& d);
    template <class F> void forEachLive(const std::vector<uint32_t>& places, F&& f);

    Game* game_;
    ObjectPool& pool_;
    Cameras& cameras_;
    std::vector<Behaviour*> order_; // every live behaviour, in scene order; removed ones are holes
    size_t orderHoles_ = 0;
    // Places in order_ of behaviours that may not have begun, ascending.
    std::vector<uint32_t> unbegun_;
    // Places in order_ of the behaviours that declare tick, lateTick and physicsTick, ascending.
    std::vector<uint32_t> ticking_, lateTicking_, physicsTicking_;
    int contactOtherBox_ = -1;
};

} // namespace lr
