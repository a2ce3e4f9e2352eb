#include "host/object_pool.h"

#include <algorithm>

#include "host/behaviour.h"

namespace lr {

namespace {
// Empties a slot for a copy: every field as new, but the buffers of the name, the lists and the
// components are kept (the copy assigns over them), so a slot reused by another copy of the same
// template allocates nothing.
void emptyForCopy(ObjectData& d) {
    std::string name = std::move(d.name);
    std::vector<uint32_t> children = std::move(d.children);
    std::vector<std::unique_ptr<Behaviour>> behaviours = std::move(d.behaviours);
    std::vector<BoxDesc> boxes = std::move(d.boxes);
    std::optional<Sprite> sprite = std::move(d.sprite);
    std::optional<Label> label = std::move(d.label);
    std::optional<Image> image = std::move(d.image);
    std::optional<Button> button = std::move(d.button);
    std::optional<Sound> sound = std::move(d.sound);
    const uint32_t gen = d.gen;
    d = ObjectData();
    d.gen = gen;
    name.clear();
    children.clear();
    behaviours.clear();
    boxes.clear();
    d.name = std::move(name);
    d.children = std::move(children);
    d.behaviours = std::move(behaviours);
    d.boxes = std::move(boxes);
    d.sprite = std::move(sprite);
    d.label = std::move(label);
    d.image = std::move(image);
    d.button = std::move(button);
    d.sound = std::move(sound);
}
} // namespace

ObjectPool::ObjectPool(Game& owner, Departure departure)
    : owner_(&owner), departure_(std::move(departure)) {}

size_t ObjectPool::liveCount() const {
    size_t n = 0;
    for (auto& d : slots_)
        n += d->alive ? 1 : 0;
    return n;
}

uint32_t ObjectPool::take(bool forCopy) {
    uint32_t idx;
    if (!free_.empty()) {
        idx = free_.back();
        free_.pop_back();
        ObjectData& d = *slots_[idx];
        if (forCopy) {
            emptyForCopy(d);
        } else {
            const uint32_t gen = d.gen;
            d = ObjectData();
            d.gen = gen;
        }
    } else {
        idx = static_cast<uint32_t>(slots_.size());
        slots_.push_back(std::make_unique<ObjectData>());
        // Room for what a typical copy carries, made once with the slot: the slot keeps it
        // for every object that uses it later.
        ObjectData& d = *slots_[idx];
        d.name.reserve(32);
        d.children.reserve(4);
        d.behaviours.reserve(4);
        d.boxes.reserve(2);
    }
    slots_[idx]->alive = true;
    return idx;
}

void ObjectPool::unlink(uint32_t index) {
    const ObjectData& d = *slots_[index];
    auto& list = d.parent != UINT32_MAX ? slots_[d.parent]->children : roots_;
    list.erase(std::remove(list.begin(), list.end(), index), list.end());
}

void ObjectPool::requestRemoval(uint32_t index) {
    ObjectData& d = *slots_[index];
    if (d.removing) return;
    d.removing = true;
    pending_.push_back(index);
}

const std::vector<uint32_t>& ObjectPool::nextBatch() {
    // Swapped, not moved: both lists keep their buffers from frame to frame.
    batch_.clear();
    batch_.swap(pending_);
    return batch_;
}

void ObjectPool::destroyTree(uint32_t index, bool parentGoes) {
    ObjectData& d = *slots_[index];
    if (!d.alive) return;
    // Children first, walked by index: a hook below may still add children to this object,
    // and those go with it too.
    for (size_t i = 0; i < d.children.size(); ++i)
        destroyTree(d.children[i], true);
    departure_(index, d);
    if (!parentGoes) {
        // The lists that name this object are tidied once for the whole batch of removals.
        if (d.parent == UINT32_MAX) {
            rootsDirty_ = true;
        } else if (slots_[d.parent]->alive && !slots_[d.parent]->childrenDirty) {
            slots_[d.parent]->childrenDirty = true;
            dirtyParents_.push_back(d.parent);
        }
    }
    d.behaviours.clear();
    d.children.clear();
    d.alive = false;
    d.removing = false;
    ++d.gen;
    removedSlots_.push_back(index);
    removedMark_ = true;
}

void ObjectPool::tidy() {
    auto gone = [this](uint32_t i) { return !slots_[i]->alive; };
    if (rootsDirty_) {
        std::erase_if(roots_, gone);
        std::erase_if(templates_, gone);
        rootsDirty_ = false;
    }
    for (uint32_t p : dirtyParents_) {
        ObjectData& d = *slots_[p];
        d.childrenDirty = false;
        if (d.alive) std::erase_if(d.children, gone);
    }
    dirtyParents_.clear();
    free_.insert(free_.end(), removedSlots_.begin(), removedSlots_.end());
    removedSlots_.clear();
}

void ObjectPool::destroyAll() {
    // By index: the lists are only tidied at the end, and an object a removal hook makes on
    // the way goes with the scene too.
    for (size_t i = 0; i < roots_.size(); ++i)
        destroyTree(roots_[i]);
    for (size_t i = 0; i < templates_.size(); ++i)
        destroyTree(templates_[i]);
    tidy();
    roots_.clear();
    templates_.clear();
    pending_.clear();
}

void ObjectPool::makeRoom(const std::vector<uint32_t>& likeSlots, size_t spares, size_t childRoom) {
    // They are taken after the free slots left by removals and in the order new slots would
    // have been made, so every copy gets the slot it got before.
    std::vector<uint32_t> made;
    for (size_t i = free_.size(); i < spares; ++i) {
        const ObjectData& s = *slots_[likeSlots[i % likeSlots.size()]];
        const uint32_t idx = static_cast<uint32_t>(slots_.size());
        slots_.push_back(std::make_unique<ObjectData>());
        ObjectData& d = *slots_[idx];
        d.name.reserve(std::max<size_t>(32, s.name.size()));
        d.children.reserve(std::max<size_t>(4, s.children.size()));
        d.behaviours.reserve(std::max<size_t>(4, s.behaviours.size()));
        d.boxes.reserve(std::max<size_t>(2, s.boxes.size()));
        d.sprite = s.sprite;
        d.label = s.label;
        d.image = s.image;
        d.button = s.button;
        d.sound = s.sound;
        made.push_back(idx);
    }
    free_.insert(free_.begin(), made.rbegin(), made.rend());
    const size_t n = slots_.size();
    for (auto* list : {&pending_, &batch_, &removedSlots_, &dirtyParents_, &roots_, &free_})
        list->reserve(n);
    for (auto& slot : slots_)
        if (slot->alive && !slot->isTemplate && !slot->behaviours.empty())
            slot->children.reserve(slot->children.size() + childRoom);
}

} // namespace lr
