#pragma once
// Every way an object comes into the game: made by a rule, copied from a template or another
// object (spawning), or built from a scene file.
//
// Building a scene goes in three steps so that every reference between its objects is set
// before the first hook runs: build() and attach() for every object (its components are filled
// through SceneObject::data() in between), finish() for each once its behaviours are there,
// then activateScene(), which runs `created` and `enabled` in scene order.
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "host/object.h"

namespace lr {

class Behaviour;
struct BehaviourType;
class Cameras;
class Followers;
class Lifecycle;
class ObjectPool;
class Physics;

class Spawning {
  public:
    Spawning(ObjectPool& pool, Lifecycle& lifecycle, Physics& physics, Followers& followers,
             Cameras& cameras);
    Spawning(const Spawning&) = delete;
    Spawning& operator=(const Spawning&) = delete;

    /// A new empty object under `parent` (else a scene root), active at once.
    SceneObject create(std::string_view name, SceneObject parent = {});
    /// Deep copy of an object tree with its components and behaviours; object fields that
    /// point inside the source tree point inside the copy. Created and enabled hooks run at once.
    SceneObject spawn(SceneObject source, vec3 position, quat rotation, SceneObject parent = {});

    // ---- building a scene ----
    /// A new object with no components, behaviours or hooks: a child of `parent`, else a root
    /// of the scene, or of the templates when `isTemplate` (a child of a template is one too).
    SceneObject build(std::string_view name, SceneObject parent, bool isTemplate);
    /// A behaviour of `type` on an object being built, with its designer defaults; no hook
    /// runs. Its fields may be set (and setEnabled called) until activateScene.
    Behaviour& attach(SceneObject o, const BehaviourType& type);
    /// The object is complete: its behaviours join the scene order, its body the physics
    /// world, its follow link the followers. Once per object, in scene order.
    void finish(SceneObject o);
    /// Activates the scene's roots in scene order: `created`, then `enabled`, object by object.
    void activateScene();

    /// Room for a copy of a tree of `objects` objects (a scene load, for its largest template).
    void reserve(size_t objects) { cloneMap_.reserve(objects); }

  private:
    using CloneMap = std::vector<std::pair<uint32_t, uint32_t>>; // source → copy
    uint32_t cloneTree(uint32_t src, uint32_t parent, CloneMap& map);
    void remapRefs(const CloneMap& map);

    ObjectPool& pool_;
    Lifecycle& lifecycle_;
    Physics& physics_;
    Followers& followers_;
    Cameras& cameras_;
    CloneMap cloneMap_; // used up before any hook runs (the hooks of a copy may spawn)
};

} // namespace lr
