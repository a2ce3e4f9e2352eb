#include "host/lifecycle.h"

#include "host/behaviour.h"
#include "host/cameras.h"
#include "host/object_pool.h"

namespace lr {

Lifecycle::Lifecycle(Game& game, ObjectPool& pool, Cameras& cameras)
    : game_(&game), pool_(pool), cameras_(cameras) {}

// ---------------------------------------------------------------- behaviours

void Lifecycle::wire(Behaviour& b, const BehaviourType& type, SceneObject o) {
    b.type_ = &type;
    b.game_ = game_;
    b.data_ = o.data();
    b.self_ = o;
    // A copy starts its own life: not begun, no enabled hook run, not yet in the scene order.
    b.begun_ = false;
    b.liveEnabled_ = false;
    b.orderSlot_ = UINT32_MAX;
}

void Lifecycle::join(Behaviour& b) {
    b.orderSlot_ = static_cast<uint32_t>(order_.size());
    order_.push_back(&b);
    if (!b.begun_) unbegun_.push_back(b.orderSlot_);
    const BehaviourType& t = b.type();
    if (t.ticks) ticking_.push_back(b.orderSlot_);
    if (t.lateTicks) lateTicking_.push_back(b.orderSlot_);
    if (t.physicsTicks) physicsTicking_.push_back(b.orderSlot_);
}

Behaviour& Lifecycle::add(SceneObject o, const BehaviourType& type) {
    ObjectData& d = *o.data();
    d.behaviours.push_back(type.create());
    Behaviour& b = *d.behaviours.back();
    wire(b, type, o);
    if (d.isTemplate) return b;
    join(b);
    if (d.activeInHierarchy) {
        if (!d.everActive) {
            runCreated(d);
        } else {
            b.created();
            refreshLive(b);
        }
    }
    return b;
}

void Lifecycle::setEnabled(Behaviour& b, bool on) {
    if (b.enabled_ == on) return;
    b.enabled_ = on;
    refreshLive(b);
}

void Lifecycle::refreshLive(Behaviour& b, bool objectGoing) {
    const ObjectData* d = b.data_;
    const bool live =
        !objectGoing && b.enabled_ && d && d->alive && d->activeInHierarchy && !d->isTemplate;
    if (live == b.liveEnabled_) return;
    b.liveEnabled_ = live;
    if (live)
        b.enabled();
    else
        b.disabled();
}

// `created` runs once per behaviour, the first time its object is active; `enabled` follows
// for every enabled behaviour.
void Lifecycle::runCreated(ObjectData& d) {
    d.everActive = true;
    for (size_t i = 0; i < d.behaviours.size(); ++i)
        d.behaviours[i]->created();
}

// ---------------------------------------------------------------- activation

void Lifecycle::refreshActive(uint32_t index, bool parentActive) {
    ObjectData& d = pool_.at(index);
    bool now = parentActive && d.activeSelf && !d.isTemplate;
    bool was = d.activeInHierarchy;
    d.activeInHierarchy = now;
    if (now != was && d.camera) cameras_.changed();
    if (now != was) {
        if (now && !d.everActive) runCreated(d);
        // By index: an enabled hook may add behaviours, which run their own hooks.
        for (size_t i = 0; i < d.behaviours.size(); ++i)
            refreshLive(*d.behaviours[i]);
    }
    // Children are walked by index: a hook above may have added children.
    for (size_t i = 0; i < d.children.size(); ++i)
        refreshActive(d.children[i], d.activeInHierarchy);
}

void Lifecycle::setActive(SceneObject o, bool active) {
    ObjectData* d = o.data();
    if (!d || d->activeSelf == active) return;
    d->activeSelf = active;
    bool parentActive = d->parent == UINT32_MAX ? true : pool_.at(d->parent).activeInHierarchy;
    refreshActive(o.index(), parentActive);
}

void Lifecycle::objectGoing(ObjectData& d) {
    for (size_t i = 0; i < d.behaviours.size(); ++i)
        refreshLive(*d.behaviours[i], true);
    for (auto& b : d.behaviours)
        if (b->orderSlot_ < order_.size() && order_[b->orderSlot_] == b.get()) {
            order_[b->orderSlot_] = nullptr;
            ++orderHoles_;
        }
}

// ---------------------------------------------------------------- the walks

void Lifecycle::runBegins() {
    // Only the behaviours not begun yet are visited, in scene order; those added by a begin
    // hook wait for the next walk, as in every other walk of the frame.
    const size_t n = unbegun_.size();
    size_t keep = 0;
    for (size_t i = 0; i < n; ++i) {
        const uint32_t slot = unbegun_[i];
        Behaviour* b = order_[slot];
        if (!b || b->begun_) continue;
        const ObjectData* d = b->data_;
        if (b->enabled_ && d->activeInHierarchy && !d->removing) {
            b->begun_ = true;
            b->begin();
            continue;
        }
        unbegun_[keep++] = slot;
    }
    unbegun_.erase(unbegun_.begin() + static_cast<std::ptrdiff_t>(keep),
                   unbegun_.begin() + static_cast<std::ptrdiff_t>(n));
}

// Walks the behaviours at `places` (ascending places in the scene order: those that declare
// the hook being run), skipping disabled ones, those on inactive objects and those being
// removed. New behaviours added during the walk wait for the next frame.
template <class F> void Lifecycle::forEachLive(const std::vector<uint32_t>& places, F&& f) {
    const size_t n = places.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = order_[places[i]];
        if (!b || !b->enabled_) continue;
        ObjectData* d = b->data_;
        if (!d->activeInHierarchy || d->removing) continue;
        f(*b);
    }
}

void Lifecycle::runPhysicsTicks() {
    forEachLive(physicsTicking_, [](Behaviour& b) {
        if (b.begun_) b.physicsTick();
    });
}

void Lifecycle::runTicks() {
    forEachLive(ticking_, [](Behaviour& b) {
        if (b.begun_) b.tick();
    });
}

void Lifecycle::runLateTicks() {
    forEachLive(lateTicking_, [](Behaviour& b) {
        if (b.begun_) b.lateTick();
    });
}

void Lifecycle::deliverContacts(const std::vector<ContactEvent>& events) {
    for (size_t i = 0; i < events.size(); ++i) {
        const ContactEvent e = events[i];
        for (int side = 0; side < 2; ++side) {
            uint32_t self = side == 0 ? e.a : e.b, selfGen = side == 0 ? e.aGen : e.bGen;
            uint32_t other = side == 0 ? e.b : e.a, otherGen = side == 0 ? e.bGen : e.aGen;
            contactOtherBox_ = static_cast<int>(side == 0 ? e.bBox : e.aBox);
            ObjectData* d = pool_.data(self, selfGen);
            if (!d) continue;
            SceneObject otherObj = pool_.handle(other, otherGen);
            for (size_t k = 0; k < d->behaviours.size(); ++k) {
                // Re-check each time: a hook may remove either object or switch a box off.
                ObjectData* od = pool_.data(other, otherGen);
                if (!pool_.data(self, selfGen) || !od) break;
                bool ending = e.kind == ContactEvent::HitEnd || e.kind == ContactEvent::ZoneExit;
                if (!ending && (d->removing || od->removing)) break;
                Behaviour* b = d->behaviours[k].get();
                if (!b->enabled_ || !d->activeInHierarchy || !b->begun_) continue;
                switch (e.kind) {
                case ContactEvent::HitBegin:
                    b->hitBegin(otherObj);
                    break;
                case ContactEvent::HitEnd:
                    b->hitEnd(otherObj);
                    break;
                case ContactEvent::ZoneEnter:
                    b->zoneEnter(otherObj);
                    break;
                case ContactEvent::ZoneExit:
                    b->zoneExit(otherObj);
                    break;
                }
            }
        }
    }
    contactOtherBox_ = -1;
}

// ---------------------------------------------------------------- upkeep

namespace {
// Follows the compaction of the scene order through an ascending list of places in it: told
// of every old place in ascending order, it drops the places of holes and renumbers the others.
class PlaceList {
  public:
    explicit PlaceList(std::vector<uint32_t>& places) : places_(places) {}
    /// Old place `from` is a hole (`to` < 0) or becomes `to`.
    void map(size_t from, int64_t to) {
        if (read_ == places_.size() || places_[read_] != from) return;
        ++read_;
        if (to >= 0) places_[kept_++] = static_cast<uint32_t>(to);
    }
    void finish() { places_.resize(kept_); }

  private:
    std::vector<uint32_t>& places_;
    size_t read_ = 0, kept_ = 0;
};
} // namespace

void Lifecycle::compactIfWorthIt() {
    if (orderHoles_ > 16 && orderHoles_ * 4 > order_.size()) compact();
}

// Drops the holes of removed behaviours from the scene order, keeping the places of those not
// yet begun and of those with per-frame hooks in step.
void Lifecycle::compact() {
    PlaceList lists[] = {PlaceList(unbegun_), PlaceList(ticking_), PlaceList(lateTicking_),
                         PlaceList(physicsTicking_)};
    size_t w = 0;
    for (size_t r = 0; r < order_.size(); ++r) {
        Behaviour* b = order_[r];
        for (PlaceList& l : lists)
            l.map(r, b ? static_cast<int64_t>(w) : -1);
        if (!b) continue;
        b->orderSlot_ = static_cast<uint32_t>(w);
        order_[w++] = b;
    }
    for (PlaceList& l : lists)
        l.finish();
    order_.resize(w);
    orderHoles_ = 0;
}

void Lifecycle::reserve(size_t more) {
    for (auto* list : {&unbegun_, &ticking_, &lateTicking_, &physicsTicking_})
        list->reserve(list->size() + more);
    order_.reserve(order_.size() + more);
}

} // namespace lr
