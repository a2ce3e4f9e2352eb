/*
 * Takes slots from the object pool, links them into the parent and children tree by index, and
 * tells physics, followers, cameras and the lifecycle about them. create() and spawn() do this in
 * one call that ends in refreshActive, while build(), attach(), finish() and activateScene()
 * spread the work over a scene load. In spawn(), cloneTree records pairs of source and copy index,
 * remapRefs uses them to redirect references, and only then are behaviours joined and activated. A
 * parent index of UINT32_MAX marks an object without a parent.
 */
#include "host/spawning.h"

#include "host/behaviour.h"
#include "host/cameras.h"
#include "host/followers.h"
#include "host/lifecycle.h"
#include "host/object_pool.h"
#include "host/physics.h"

namespace lr {

Spawning::Spawning(ObjectPool& pool, Lifecycle& lifecycle, Physics& physics, Followers& followers,
                   Cameras& cameras)
    : pool_(pool), lifecycle_(lifecycle), physics_(physics), followers_(followers),
      cameras_(cameras) {}

SceneObject Spawning::create(std::string_view name, SceneObject parent) {
    const uint32_t idx = pool_.take();
    ObjectData& d = pool_.at(idx);
    d.name = name;
    if (ObjectData* p = parent.data()) {
        d.parent = parent.index();
        d.isTemplate = p->isTemplate;
        d.ui = p->ui;
        p->children.push_back(idx);
    } else {
        pool_.roots().push_back(idx);
    }
    // A root has no ancestor that could hold it inactive, so it counts as having an active parent.
    bool parentActive = true;
    if (d.parent != UINT32_MAX) parentActive = pool_.at(d.parent).activeInHierarchy;
    physics_.objectCreated(idx);
    lifecycle_.refreshActive(idx, parentActive);
    return pool_.handle(idx);
}

// ---------------------------------------------------------------- copies

uint32_t Spawning::cloneTree(uint32_t src, uint32_t parent, CloneMap& map) {
    const uint32_t idx = pool_.take(true);
    ObjectData& s = pool_.at(src);
    ObjectData& d = pool_.at(idx);
    // isTemplate is not among the copied fields: a copy does not take that flag over from a
    // template.
    d.name = s.name;
    d.tag = s.tag;
    d.ui = s.ui;
    d.activeSelf = s.activeSelf;
    d.localPosition = s.localPosition;
    d.localRotation = s.localRotation;
    d.localScale = s.localScale;
    // Assigned into the slot's own components, which keep the room they had.
    static_cast<ObjectComponents&>(d) = s;
    if (d.follow) followers_.add(pool_.handle(idx));
    if (d.camera) cameras_.changed();
    // Only the upward link is set here. The caller adds the index to the parent's children: the
    // loop below does, or spawn() for the top object.
    d.parent = parent;
    // Recorded before the children are copied, so a parent precedes its descendants. Source 5 with
    // children 7 and 8, copied to 20, 21 and 22, gives (5,20), (7,21), (8,22).
    map.emplace_back(src, idx);
    for (auto& b : s.behaviours) {
        d.behaviours.push_back(b->type().clone(*b));
        lifecycle_.wire(*d.behaviours.back(), b->type(), pool_.handle(idx));
    }
    // By index: allocation below may reuse slots but never moves ObjectData, and nothing
    // here runs a hook that could change the source's children.
    for (size_t k = 0; k < s.children.size(); ++k) {
        uint32_t ck = cloneTree(s.children[k], idx, map);
        d.children.push_back(ck);
    }
    return idx;
}

// Searches the map for each reference's index. With the pairs (5,20) and (7,21), a reference to 7
// becomes one to 21, while one to 3 points outside the source tree and stays.
void Spawning::remapRefs(const CloneMap& map) {
    auto remap = [&](SceneObject& ref) {
        // The match below is by index alone, so a handle that is no longer valid could hit a slot
        // the source tree uses now.
        if (!ref.valid()) return;
        for (auto& [from, to] : map)
            if (ref.index() == from) {
                ref = pool_.handle(to);
                return;
            }
    };
    auto remapIndex = [&](uint32_t& index, uint32_t& gen) {
        for (auto& [from, to] : map)
            if (index == from) {
                index = to;
                gen = pool_.at(to).gen;
                return;
            }
    };
    for (auto& [from, to] : map) {
        (void)from;
        ObjectData& d = pool_.at(to);
        for (auto& b : d.behaviours)
            for (auto& f : b->type().fields) {
                if (f.kind == FieldKind::Object) remap(*static_cast<SceneObject*>(f.access(*b)));
                if (f.kind == FieldKind::ObjectList)
                    for (auto& r : *static_cast<std::vector<SceneObject>*>(f.access(*b)))
                        remap(r);
            }
        if (d.button)
            for (auto& bind : d.button->bindings)
                remapIndex(bind.resolvedIndex, bind.resolvedGen);
        if (d.follow) remapIndex(d.follow->resolvedIndex, d.follow->resolvedGen);
    }
}

SceneObject Spawning::spawn(SceneObject source, vec3 position, quat rotation, SceneObject parent) {
    if (!source.valid()) return {};
    CloneMap& map = cloneMap_;
    map.clear();
    const uint32_t idx = cloneTree(source.index(), UINT32_MAX, map);
    ObjectData& d = pool_.at(idx);
    // Has to precede refreshActive: a hook would otherwise reach objects of the source through the
    // copied references.
    remapRefs(map);
    SceneObject o = pool_.handle(idx);
    if (ObjectData* p = parent.data()) {
        d.parent = parent.index();
        p->children.push_back(idx);
        d.ui = p->ui || d.ui;
    } else {
        pool_.roots().push_back(idx);
    }
    // Placed before physics is told, so physics does not first meet the copy at its source's
    // position.
    o.setPosition(position);
    o.setRotation(rotation);
    // This map is the shared cloneMap_, which a hook that spawns would clear, so the walk must end
    // before refreshActive.
    for (auto& [from, to] : map) {
        (void)from;
        physics_.objectCreated(to);
        for (auto& b : pool_.at(to).behaviours)
            lifecycle_.join(*b);
    }
    bool parentActive = d.parent == UINT32_MAX ? true : pool_.at(d.parent).activeInHierarchy;
    lifecycle_.refreshActive(idx, parentActive);
    return o;
}

// ---------------------------------------------------------------- scene builds

SceneObject Spawning::build(std::string_view name, SceneObject parent, bool isTemplate) {
    const uint32_t idx = pool_.take();
    ObjectData& d = pool_.at(idx);
    d.name = name;
    d.isTemplate = isTemplate;
    if (ObjectData* p = parent.data()) {
        d.parent = parent.index();
        d.isTemplate = isTemplate || p->isTemplate;
        d.ui = p->ui;
        p->children.push_back(idx);
    } else if (isTemplate) {
        // Only a template without a parent is listed here; a nested one is reached through its
        // parent's children.
        pool_.templates().push_back(idx);
    } else {
        pool_.roots().push_back(idx);
    }
    return pool_.handle(idx);
}

Behaviour& Spawning::attach(SceneObject o, const BehaviourType& type) {
    ObjectData& d = *o.data();
    d.behaviours.push_back(type.create());
    // The list holds pointers, so this reference stays good when more behaviours are attached.
    Behaviour& b = *d.behaviours.back();
    lifecycle_.wire(b, type, o);
    return b;
}

void Spawning::finish(SceneObject o) {
    ObjectData& d = *o.data();
    if (d.follow) followers_.add(o);
    // Behaviours of a template stay out of the scene order; spawn() joins those of its copies.
    if (!d.isTemplate)
        for (auto& b : d.behaviours)
            lifecycle_.join(*b);
    physics_.objectCreated(o.index());
}

void Spawning::activateScene() {
    // A copy of the list: a created or enabled hook may make new roots, which activate
    // themselves.
    const std::vector<uint32_t> roots = pool_.roots();
    for (uint32_t r : roots)
        lifecycle_.refreshActive(r, true);
}

} // namespace lr
