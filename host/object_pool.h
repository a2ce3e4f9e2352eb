#pragma once
// The object pool: the slots every scene object lives in, the scene's root and template lists,
// and removals in batches. A slot is reused only after every list that names it has been
// tidied, and its generation changes on the way, so a handle to a removed object reads as empty.
//
// The pool knows nothing of behaviours, physics or cameras: what else must happen when an
// object goes is one callback, given once, run for each object of a tree before its slot is
// emptied.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "host/object.h"

namespace lr {

class ObjectPool {
  public:
    /// Run for each object of a removed tree, children first, while the object is still whole.
    using Departure = std::function<void(uint32_t index, ObjectData& d)>;

    /// `owner` is the game the handles name; `departure` runs for every object that goes.
    ObjectPool(Game& owner, Departure departure);
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    /// The live object in slot `index` with generation `gen`, else nullptr.
    ObjectData* data(uint32_t index, uint32_t gen) const {
        if (index >= slots_.size()) return nullptr;
        ObjectData* d = slots_[index].get();
        return d->alive && d->gen == gen ? d : nullptr;
    }
    /// Handle to the live object in slot `index`; empty for a free slot.
    SceneObject handle(uint32_t index) const {
        if (index >= slots_.size() || !slots_[index]->alive) return {};
        return SceneObject(owner_, index, slots_[index]->gen);
    }
    /// Handle to slot `index` at generation `gen` (empty once that object is gone).
    SceneObject handle(uint32_t index, uint32_t gen) const {
        return SceneObject(owner_, index, gen);
    }
    /// Slot `index`, live or not.
    ObjectData& at(uint32_t index) const { return *slots_[index]; }
    size_t size() const { return slots_.size(); }
    size_t liveCount() const;

    /// A free slot, emptied and marked alive. With `forCopy` the slot's components are left for
    /// the copy to overwrite, so that a slot reused by the same kind of copy keeps its buffers.
    uint32_t take(bool forCopy = false);

    /// Top-level objects of the scene, in scene order.
    std::vector<uint32_t>& roots() { return roots_; }
    const std::vector<uint32_t>& roots() const { return roots_; }
    /// Roots of the scene's templates, in file order.
    std::vector<uint32_t>& templates() { return templates_; }
    const std::vector<uint32_t>& templates() const { return templates_; }
    /// Takes `index` out of its parent's child list or the root list.
    void unlink(uint32_t index);

    // ---- removals ----
    /// Marks an object for removal with the next batch (no effect when it is marked already).
    void requestRemoval(uint32_t index);
    bool removalsPending() const { return !pending_.empty(); }
    /// The objects asked for since the last batch, as the batch to remove now; new requests
    /// (from hooks run while the batch goes) wait for the next one.
    const std::vector<uint32_t>& nextBatch();
    /// Removes an object and its children: the departure runs for each, children first, and
    /// the slots wait in the removed list until tidy(). `parentGoes` when its parent goes too.
    void destroyTree(uint32_t index, bool parentGoes = false);
    /// Takes removed objects out of the root, template and child lists, all in one pass, and
    /// only then frees their slots (a slot must not come back while a list still names it).
    void tidy();
    /// Removes every root and template tree at once (the scene goes), then empties the lists.
    void destroyAll();
    /// Whether anything was removed since the last call (and clears the mark).
    bool takeRemovedMark() { return std::exchange(removedMark_, false); }

    /// Room, made when a scene loads: free slots up to `spares`, the new ones dressed like the
    /// objects `likeSlots` (in turn) so that copies of them fit the buffers already there, room
    /// in the lists of removals for every slot, and every live object with behaviours room for
    /// `childRoom` more children (copies are often made children of the object that spawns
    /// them).
    void makeRoom(const std::vector<uint32_t>& likeSlots, size_t spares, size_t childRoom);

  private:
    Game* owner_;
    Departure departure_;
    std::vector<std::unique_ptr<ObjectData>> slots_;
    std::vector<uint32_t> free_;
    std::vector<uint32_t> roots_;
    std::vector<uint32_t> templates_;
    std::vector<uint32_t> pending_;      // asked for, waiting for the next batch
    std::vector<uint32_t> batch_;        // the batch being removed
    std::vector<uint32_t> removedSlots_; // removed, not yet free: lists still name them
    std::vector<uint32_t> dirtyParents_; // objects whose child lists name removed objects
    bool rootsDirty_ = false;            // roots_ or templates_ name removed objects
    bool removedMark_ = false;
};

} // namespace lr
