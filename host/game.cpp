#include "host/game.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "host/format.h"
#include "host/json_text.h"
#include "host/scene_loader.h"

namespace lr {

namespace {
constexpr int kMaxScheduledCallsPerFrame = 10000;

/// A new private folder (mode 0700) under the temporary folder, made for this game alone: it
/// is the only folder the game removes when it ends. Throws when none can be made.
std::filesystem::path makeTempDir() {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "lanerush-prefs-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a temporary folder for the throwaway prefs in " +
                                 base.string() + ": " + std::strerror(errno));
    return pattern;
}
} // namespace

Game::Game(const Registry& registry, GameOptions options, std::unique_ptr<Platform> platform)
    : registry_(registry), options_(std::move(options)), random_(options_.seed) {
    if (!platform) platform = std::make_unique<HeadlessPlatform>(log_);
    platform_ = std::move(platform);
    guardKey_ = static_cast<uint32_t>(std::random_device{}()) | 1u;
    PrefsOptions po = options_.prefs;
    if (options_.memoryPrefs || po.dataDir.empty()) {
        tempPrefsDir_ = makeTempDir();
        po.dataDir = *tempPrefsDir_;
        po.throwaway = true;             // its key stays in memory, its writes skip the fsyncs
        po.writer = PrefsWriter::Pumped; // and no thread: the frame loop writes it
    }
    po.securedKeys.insert(po.securedKeys.end(), registry_.securedKeys().begin(),
                          registry_.securedKeys().end());
    forgetKeyText(options_.prefs); // the store keeps what it derives from the key, nothing else
    try {
        prefs_ = std::make_unique<PrefsStore>(std::move(po),
                                              [this](std::string_view l) { log_.write(l); });
    } catch (...) {
        removeTempPrefsDir();
        throw;
    }
    physics_ = std::make_unique<Physics>(*this);
    physics_->reset(kDefaultGravity);
    time_.fixedStep = kDefaultFixedStep;
}

Game::~Game() {
    destroyScene();
    for (uint32_t t : templates_)
        if (pool_[t]->alive) destroyNow(t);
    physics_.reset();
    prefs_.reset();
    removeTempPrefsDir();
}

void Game::removeTempPrefsDir() {
    if (!tempPrefsDir_) return;
    std::error_code ec;
    std::filesystem::remove_all(*tempPrefsDir_, ec);
    tempPrefsDir_.reset();
}

// ---------------------------------------------------------------- objects

ObjectData* Game::data(uint32_t index, uint32_t gen) const {
    if (index >= pool_.size()) return nullptr;
    ObjectData* d = pool_[index].get();
    return d->alive && d->gen == gen ? d : nullptr;
}

SceneObject Game::handle(uint32_t index) const {
    if (index >= pool_.size() || !pool_[index]->alive) return {};
    return SceneObject(const_cast<Game*>(this), index, pool_[index]->gen);
}

size_t Game::liveObjectCount() const {
    size_t n = 0;
    for (auto& d : pool_)
        n += d->alive ? 1 : 0;
    return n;
}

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

uint32_t Game::allocObject(bool forCopy) {
    uint32_t idx;
    if (!free_.empty()) {
        idx = free_.back();
        free_.pop_back();
        ObjectData& d = *pool_[idx];
        if (forCopy) {
            emptyForCopy(d);
        } else {
            const uint32_t gen = d.gen;
            d = ObjectData();
            d.gen = gen;
        }
    } else {
        idx = static_cast<uint32_t>(pool_.size());
        pool_.push_back(std::make_unique<ObjectData>());
        // Room for what a typical copy carries, made once with the slot: the slot keeps it
        // for every object that uses it later.
        ObjectData& d = *pool_[idx];
        d.name.reserve(32);
        d.children.reserve(4);
        d.behaviours.reserve(4);
        d.boxes.reserve(2);
    }
    pool_[idx]->alive = true;
    return idx;
}

SceneObject Game::createObject(std::string_view name, SceneObject parent) {
    uint32_t idx = allocObject();
    ObjectData& d = *pool_[idx];
    d.name = name;
    if (ObjectData* p = parent.data()) {
        d.parent = parent.index();
        d.isTemplate = p->isTemplate;
        d.ui = p->ui;
        p->children.push_back(idx);
    } else {
        roots_.push_back(idx);
    }
    bool parentActive = true;
    if (d.parent != UINT32_MAX) parentActive = pool_[d.parent]->activeInHierarchy;
    physics_->objectCreated(idx);
    refreshActive(idx, parentActive);
    return handle(idx);
}

Behaviour* Game::addBehaviour(SceneObject o, std::string_view typeName) {
    ObjectData* d = o.data();
    const BehaviourType* t = registry_.find(typeName);
    if (!d || !t) return nullptr;
    d->behaviours.push_back(t->create());
    Behaviour* raw = d->behaviours.back().get();
    wireBehaviour(*raw, *t, o);
    if (!d->isTemplate) registerBehaviour(raw);
    if (d->activeInHierarchy && !d->isTemplate) {
        if (!d->everActive) {
            runCreated(*d);
        } else {
            raw->created();
            refreshLive(*raw);
        }
    }
    return raw;
}

void Game::wireBehaviour(Behaviour& b, const BehaviourType& type, SceneObject o) {
    b.type_ = &type;
    b.game_ = this;
    b.data_ = o.data();
    b.self_ = o;
    // A copy starts its own life: not begun, no enabled hook run, not yet in the scene order.
    b.begun_ = false;
    b.liveEnabled_ = false;
    b.orderSlot_ = UINT32_MAX;
}

void Game::refreshLive(Behaviour& b, bool objectGoing) {
    const ObjectData* d = b.data_;
    const bool live =
        !objectGoing && b.enabled_ && d && d->activeInHierarchy && !d->isTemplate && d->alive;
    if (live == b.liveEnabled_) return;
    b.liveEnabled_ = live;
    if (live)
        b.enabled();
    else
        b.disabled();
}

SceneObject Game::buildObject(std::string_view name, SceneObject parent, bool isTemplate) {
    const uint32_t idx = allocObject();
    ObjectData& d = *pool_[idx];
    d.name = name;
    d.isTemplate = isTemplate;
    if (ObjectData* p = parent.data()) {
        d.parent = parent.index();
        d.isTemplate = isTemplate || p->isTemplate;
        d.ui = p->ui;
        p->children.push_back(idx);
    } else if (isTemplate) {
        templates_.push_back(idx);
    } else {
        roots_.push_back(idx);
    }
    return handle(idx);
}

Behaviour& Game::attachBehaviour(SceneObject o, const BehaviourType& type) {
    ObjectData& d = *o.data();
    d.behaviours.push_back(type.create());
    Behaviour& b = *d.behaviours.back();
    wireBehaviour(b, type, o);
    return b;
}

void Game::finishObject(SceneObject o) {
    ObjectData& d = *o.data();
    if (d.follow) followers_.push_back(o);
    if (!d.isTemplate)
        for (auto& b : d.behaviours)
            registerBehaviour(b.get());
    physics_->objectCreated(o.index());
}

void Game::activateScene() {
    // A copy of the list: a created or enabled hook may make new roots, which activate
    // themselves.
    const std::vector<uint32_t> roots = roots_;
    for (uint32_t r : roots)
        refreshActive(r, true);
}

void Game::registerBehaviour(Behaviour* b) {
    b->orderSlot_ = static_cast<uint32_t>(order_.size());
    order_.push_back(b);
    if (!b->begun_) unbegun_.push_back(b->orderSlot_);
    const BehaviourType& t = b->type();
    if (t.ticks) ticking_.push_back(b->orderSlot_);
    if (t.lateTicks) lateTicking_.push_back(b->orderSlot_);
    if (t.physicsTicks) physicsTicking_.push_back(b->orderSlot_);
}

// `created` runs once per behaviour, the first time its object is active; `enabled` follows
// for every enabled behaviour.
void Game::runCreated(ObjectData& d) {
    d.everActive = true;
    for (size_t i = 0; i < d.behaviours.size(); ++i)
        d.behaviours[i]->created();
}

void Game::refreshActive(uint32_t index, bool parentActive) {
    ObjectData& d = *pool_[index];
    bool now = parentActive && d.activeSelf && !d.isTemplate;
    bool was = d.activeInHierarchy;
    d.activeInHierarchy = now;
    if (now != was && d.camera) camerasChanged();
    if (now && !was) {
        if (!d.everActive) runCreated(d);
        // By index: an enabled hook may add behaviours, which run their own hooks.
        for (size_t i = 0; i < d.behaviours.size(); ++i)
            refreshLive(*d.behaviours[i]);
    } else if (!now && was) {
        for (size_t i = 0; i < d.behaviours.size(); ++i)
            refreshLive(*d.behaviours[i]);
    }
    // Children are walked by index: a hook above may have added children.
    for (size_t i = 0; i < d.children.size(); ++i)
        refreshActive(d.children[i], d.activeInHierarchy);
}

void Game::setActive(SceneObject o, bool active) {
    ObjectData* d = o.data();
    if (!d || d->activeSelf == active) return;
    d->activeSelf = active;
    bool parentActive = d->parent == UINT32_MAX ? true : pool_[d->parent]->activeInHierarchy;
    refreshActive(o.index(), parentActive);
}

void Game::setBehaviourEnabled(Behaviour& b, bool on) {
    if (b.enabled_ == on) return;
    b.enabled_ = on;
    refreshLive(b);
}

void Game::setParent(SceneObject o, SceneObject parent, bool keepWorld) {
    ObjectData* d = o.data();
    if (!d) return;
    ObjectData* p = parent.data();
    // Refuse cycles: the new parent may not be the object or one of its descendants.
    for (SceneObject q = parent; q; q = q.parent())
        if (q == o) return;
    vec3 wp = o.position();
    quat wr = o.rotation();
    vec3 ws = o.lossyScale();
    if (d->parent != UINT32_MAX) {
        auto& sib = pool_[d->parent]->children;
        sib.erase(std::remove(sib.begin(), sib.end(), o.index()), sib.end());
    } else {
        roots_.erase(std::remove(roots_.begin(), roots_.end(), o.index()), roots_.end());
    }
    if (p) {
        d->parent = parent.index();
        p->children.push_back(o.index());
    } else {
        d->parent = UINT32_MAX;
        roots_.push_back(o.index());
    }
    if (keepWorld) {
        o.setPosition(wp);
        o.setRotation(wr);
        vec3 ps = p ? parent.lossyScale() : vec3(1);
        vec3 ls;
        for (int i = 0; i < 3; ++i)
            ls[i] = ps[i] != 0 ? ws[i] / ps[i] : d->localScale[i];
        o.setLocalScale(ls);
    }
    ++d->transformVersion;
    refreshActive(o.index(), p ? p->activeInHierarchy : true);
}

void Game::remove(SceneObject o, double seconds) {
    ObjectData* d = o.data();
    if (!d || d->removing) return;
    if (seconds <= 0) {
        d->removing = true;
        pendingRemoval_.push_back(o.index());
        return;
    }
    double at = time_.clock + seconds;
    // A later request never postpones a pending one.
    if (d->removeAt >= 0 && d->removeAt <= at) return;
    if (d->removeAt < 0) delayed_.push_back(o.index());
    d->removeAt = at;
}

void Game::destroyNow(uint32_t index) {
    destroyTree(index, false);
    tidyRemovals();
}

void Game::destroyTree(uint32_t index, bool parentGoes) {
    ObjectData& d = *pool_[index];
    if (!d.alive) return;
    // Children first, walked by index: a hook below may still add children to this object,
    // and those go with it too.
    for (size_t i = 0; i < d.children.size(); ++i)
        destroyTree(d.children[i], true);
    for (size_t i = 0; i < d.behaviours.size(); ++i)
        refreshLive(*d.behaviours[i], true);
    physics_->objectDestroyed(index);
    if (!parentGoes) {
        // The lists that name this object are tidied once for the whole batch of removals.
        if (d.parent == UINT32_MAX) {
            rootsDirty_ = true;
        } else if (pool_[d.parent]->alive && !pool_[d.parent]->childrenDirty) {
            pool_[d.parent]->childrenDirty = true;
            dirtyParents_.push_back(d.parent);
        }
    }
    for (auto& b : d.behaviours)
        if (b->orderSlot_ < order_.size() && order_[b->orderSlot_] == b.get()) {
            order_[b->orderSlot_] = nullptr;
            ++orderHoles_;
        }
    if (d.camera) camerasChanged();
    d.behaviours.clear();
    d.children.clear();
    d.alive = false;
    d.removing = false;
    ++d.gen;
    removedSlots_.push_back(index);
    removedThisFrame_ = true;
}

void Game::tidyRemovals() {
    auto gone = [this](uint32_t i) { return !pool_[i]->alive; };
    if (rootsDirty_) {
        roots_.erase(std::remove_if(roots_.begin(), roots_.end(), gone), roots_.end());
        templates_.erase(std::remove_if(templates_.begin(), templates_.end(), gone),
                         templates_.end());
        rootsDirty_ = false;
    }
    for (uint32_t p : dirtyParents_) {
        ObjectData& d = *pool_[p];
        d.childrenDirty = false;
        if (d.alive)
            d.children.erase(std::remove_if(d.children.begin(), d.children.end(), gone),
                             d.children.end());
    }
    dirtyParents_.clear();
    free_.insert(free_.end(), removedSlots_.begin(), removedSlots_.end());
    removedSlots_.clear();
}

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

// Drops the holes of removed behaviours from the scene order, keeping the places of those not
// yet begun and of those with per-frame hooks in step. Done only once the holes are a good
// part of the list, so that a frame that removes one car does not pay for walking every
// behaviour.
void Game::compactOrder() {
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

// ---------------------------------------------------------------- spawning

uint32_t Game::cloneTree(uint32_t src, uint32_t parent,
                         std::vector<std::pair<uint32_t, uint32_t>>& map) {
    uint32_t idx = allocObject(true);
    ObjectData& s = *pool_[src];
    ObjectData& d = *pool_[idx];
    d.name = s.name;
    d.tag = s.tag;
    d.ui = s.ui;
    d.activeSelf = s.activeSelf;
    d.localPosition = s.localPosition;
    d.localRotation = s.localRotation;
    d.localScale = s.localScale;
    d.sprite = s.sprite;
    d.label = s.label;
    d.image = s.image;
    d.button = s.button;
    d.follow = s.follow;
    if (d.follow) followers_.push_back(handle(idx));
    d.camera = s.camera;
    if (d.camera) camerasChanged();
    d.sound = s.sound;
    d.body = s.body;
    d.boxes = s.boxes;
    d.parent = parent;
    map.emplace_back(src, idx);
    for (auto& b : s.behaviours) {
        d.behaviours.push_back(b->type().clone(*b));
        wireBehaviour(*d.behaviours.back(), b->type(), SceneObject(this, idx, d.gen));
    }
    // By index: allocation below may reuse slots but never moves ObjectData, and nothing
    // here runs a hook that could change the source's children.
    for (size_t k = 0; k < s.children.size(); ++k) {
        uint32_t ck = cloneTree(s.children[k], idx, map);
        d.children.push_back(ck);
    }
    return idx;
}

void Game::remapRefs(uint32_t root, const std::vector<std::pair<uint32_t, uint32_t>>& map) {
    auto remap = [&](SceneObject& ref) {
        if (!ref.valid()) return;
        for (auto& [from, to] : map)
            if (ref.index() == from) {
                ref = handle(to);
                return;
            }
    };
    for (auto& [from, to] : map) {
        (void)from;
        ObjectData& d = *pool_[to];
        for (auto& b : d.behaviours)
            for (auto& f : b->type().fields) {
                if (f.kind == FieldKind::Object) remap(*static_cast<SceneObject*>(f.access(*b)));
                if (f.kind == FieldKind::ObjectList)
                    for (auto& r : *static_cast<std::vector<SceneObject>*>(f.access(*b)))
                        remap(r);
            }
        if (d.button)
            for (auto& bind : d.button->bindings) {
                for (auto& [f2, t2] : map)
                    if (bind.resolvedIndex == f2) {
                        bind.resolvedIndex = t2;
                        bind.resolvedGen = pool_[t2]->gen;
                        break;
                    }
            }
        if (d.follow)
            for (auto& [f2, t2] : map)
                if (d.follow->resolvedIndex == f2) {
                    d.follow->resolvedIndex = t2;
                    d.follow->resolvedGen = pool_[t2]->gen;
                    break;
                }
    }
    (void)root;
}

SceneObject Game::spawn(SceneObject source, vec3 position, quat rotation, SceneObject parent) {
    if (!source.valid()) return {};
    // The map is used up before any hook runs (the created and enabled hooks below may spawn).
    std::vector<std::pair<uint32_t, uint32_t>>& map = cloneMap_;
    map.clear();
    uint32_t idx = cloneTree(source.index(), UINT32_MAX, map);
    ObjectData& d = *pool_[idx];
    remapRefs(idx, map);
    SceneObject o = handle(idx);
    if (ObjectData* p = parent.data()) {
        d.parent = parent.index();
        p->children.push_back(idx);
        d.ui = p->ui || d.ui;
    } else {
        roots_.push_back(idx);
    }
    o.setPosition(position);
    o.setRotation(rotation);
    for (auto& [from, to] : map) {
        (void)from;
        physics_->objectCreated(to);
        for (auto& b : pool_[to]->behaviours)
            registerBehaviour(b.get());
    }
    bool parentActive = d.parent == UINT32_MAX ? true : pool_[d.parent]->activeInHierarchy;
    refreshActive(idx, parentActive);
    return o;
}

// ---------------------------------------------------------------- lookups

SceneObject Game::find(std::string_view path) const {
    if (path.empty()) return {};
    bool tmpl = path.front() == '@';
    if (tmpl) path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    std::string_view rest =
        slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    const auto& list = tmpl ? templates_ : roots_;
    for (uint32_t r : list) {
        const ObjectData& d = *pool_[r];
        if (d.alive && !d.removing && d.name == first) {
            SceneObject o = handle(r);
            return rest.empty() ? o : o.find(rest);
        }
    }
    return {};
}

SceneObject Game::mainCamera() const {
    // The first active camera in scene order; else the first camera at all. Looked up again
    // only after a camera came, went, or was switched on or off.
    if (cameraKnown_) {
        if (cameraIndex_ == UINT32_MAX) return {};
        if (data(cameraIndex_, cameraGen_))
            return SceneObject(const_cast<Game*>(this), cameraIndex_, cameraGen_);
    }
    SceneObject any, found;
    for (size_t i = 0; i < pool_.size() && !found; ++i) {
        const ObjectData& d = *pool_[i];
        if (!d.alive || d.isTemplate || !d.camera) continue;
        if (d.activeInHierarchy)
            found = handle(static_cast<uint32_t>(i));
        else if (!any)
            any = handle(static_cast<uint32_t>(i));
    }
    if (!found) found = any;
    cameraKnown_ = true;
    cameraIndex_ = found ? found.index() : UINT32_MAX;
    cameraGen_ = found ? found.generation() : 0;
    return found;
}

vec3 Game::worldToScreen(vec3 w) const { return worldToScreen(w, mainCamera()); }

vec3 Game::worldToScreen(vec3 w, SceneObject cam) const {
    vec2 scr = options_.screenSize;
    if (!cam || !cam.camera()) return {w.x, w.y, w.z};
    vec3 cp = cam.position();
    float ppu = scr.y / (2.0f * cam.camera()->size); // pixels per world unit
    return {(w.x - cp.x) * ppu + scr.x / 2.0f, (w.y - cp.y) * ppu + scr.y / 2.0f, w.z - cp.z};
}

vec3 Game::screenToWorld(vec3 s) const {
    SceneObject cam = mainCamera();
    vec2 scr = options_.screenSize;
    if (!cam) return s;
    vec3 cp = cam.position();
    float upp = (2.0f * cam.camera()->size) / scr.y; // world units per pixel
    return {cp.x + (s.x - scr.x / 2.0f) * upp, cp.y + (s.y - scr.y / 2.0f) * upp, cp.z + s.z};
}

void Game::sendMessage(SceneObject o, std::string_view message) {
    ObjectData* d = o.data();
    bool received = false;
    if (d)
        for (size_t i = 0; i < d->behaviours.size(); ++i) {
            Behaviour* b = d->behaviours[i].get();
            if (const OperationInfo* op = b->type().operation(message)) {
                op->call(*b);
                received = true;
            }
        }
    if (!received)
        log_.error("SendMessage " + std::string(message) + " has no receiver (object " +
                   (d ? o.path() : std::string("<none>")) + ")");
}

// ---------------------------------------------------------------- buttons and operations

void Game::queueButtonPress(SceneObject b) {
    if (!b) return;
    if (InputObserver* o = input_.observer()) o->pressButton(b.path());
    queuedPresses_.emplace_back(b.index(), b.generation());
}
void Game::queueOperation(SceneObject t, std::string type, std::string op) {
    if (!t) return;
    if (InputObserver* o = input_.observer()) o->queueOperation(t.path(), type, op);
    queuedOps_.push_back({t.index(), t.generation(), std::move(type), std::move(op)});
}

void Game::pressButton(SceneObject bo) {
    Button* b = bo.button();
    if (!b || !b->interactable || !bo.activeInHierarchy()) return;
    // Copies: a handler may load a scene or add listeners.
    auto bindings = b->bindings;
    for (auto& bind : bindings) {
        SceneObject target(this, bind.resolvedIndex, bind.resolvedGen);
        if (!target) continue;
        if (!callOperation(target, bind.behaviour, bind.operation))
            log_.error("button " + bo.path() + ": no operation " + bind.behaviour + "." +
                       bind.operation);
    }
    if (Button* again = bo.button()) {
        auto listeners = again->listeners;
        for (auto& l : listeners)
            l();
    }
}

bool Game::callOperation(SceneObject target, std::string_view type, std::string_view op) {
    ObjectData* d = target.data();
    if (!d) return false;
    for (size_t i = 0; i < d->behaviours.size(); ++i) {
        Behaviour* b = d->behaviours[i].get();
        if (b->type().name != type) continue;
        if (const OperationInfo* o = b->type().operation(op)) {
            o->call(*b);
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- sequences and schedules

void Game::startSequence(Behaviour& owner, Sequence s) {
    Sequence::Handle h = s.release();
    if (!h) return;
    h.resume(); // runs at once up to its first wait
    if (h.done()) {
        h.destroy();
        return;
    }
    sequences_.push_back({h, owner.self_.index(), owner.self_.generation()});
}

void Game::scheduleRepeating(Behaviour& owner, double delay, double period,
                             std::function<void()> fn) {
    if (period <= 0) period = 1e-3;
    scheduled_.push_back({owner.self_.index(), owner.self_.generation(), time_.clock + delay,
                          period, std::move(fn)});
}

void Game::runSequences() {
    size_t n = sequences_.size();
    for (size_t i = 0; i < n && i < sequences_.size(); ++i) {
        RunningSequence& s = sequences_[i];
        if (!s.h) continue;
        ObjectData* d = data(s.owner, s.ownerGen);
        if (!d) continue; // owner gone: cleared at the end of the frame
        if (!clockReached(s.h.promise().resumeAt, time_.clock)) continue;
        Sequence::Handle h = s.h;
        h.resume(); // may start new sequences (appended) or remove objects
        if (h.done()) {
            h.destroy();
            sequences_[i].h = {};
            sequenceEnded_ = true;
        }
    }
}

void Game::runScheduled() {
    int calls = 0;
    size_t n = scheduled_.size();
    for (size_t i = 0; i < n && i < scheduled_.size(); ++i) {
        while (calls < kMaxScheduledCallsPerFrame) {
            Scheduled& s = scheduled_[i];
            if (!data(s.owner, s.ownerGen) || !s.fn) break;
            if (!clockReached(s.next, time_.clock)) break;
            s.next += s.period;
            auto fn = s.fn; // the call may add schedules and move the vector
            fn();
            ++calls;
        }
    }
}

void Game::runDelayedRemovals() {
    for (size_t i = 0; i < delayed_.size();) {
        ObjectData& d = *pool_[delayed_[i]];
        if (!d.alive || d.removeAt < 0) {
            delayed_[i] = delayed_.back();
            delayed_.pop_back();
            continue;
        }
        if (clockReached(d.removeAt, time_.clock)) {
            d.removeAt = -1;
            if (!d.removing) {
                d.removing = true;
                pendingRemoval_.push_back(delayed_[i]);
            }
            delayed_[i] = delayed_.back();
            delayed_.pop_back();
            continue;
        }
        ++i;
    }
}

void* Game::sharedById(uint32_t id, std::shared_ptr<void> (*make)(Game&)) {
    if (id >= shared_.size()) shared_.resize(id + 1);
    if (!shared_[id]) shared_[id] = make(*this);
    return shared_[id].get();
}

// ---------------------------------------------------------------- the frame

// Walks the behaviours at `places` (ascending places in the scene order: those that declare
// the hook being run), skipping disabled ones, those on inactive objects and those being
// removed. New behaviours added during the walk wait for the next frame.
template <class F> void Game::forEachLive(const std::vector<uint32_t>& places, F&& f) {
    const size_t n = places.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = order_[places[i]];
        if (!b || !b->enabled_) continue;
        ObjectData* d = b->data_;
        if (!d->activeInHierarchy || d->removing) continue;
        f(*b);
    }
}

void Game::deliverInputActions() {
    // Swapped with the lists of the last frame, so both keep their buffers.
    pressesNow_.clear();
    pressesNow_.swap(queuedPresses_);
    for (auto& [i, g] : pressesNow_)
        if (data(i, g)) pressButton(SceneObject(this, i, g));
    opsNow_.clear();
    opsNow_.swap(queuedOps_);
    for (auto& q : opsNow_)
        if (data(q.obj, q.gen) && !callOperation(SceneObject(this, q.obj, q.gen), q.type, q.op))
            log_.error("no operation " + q.type + "." + q.op + " on " +
                       SceneObject(this, q.obj, q.gen).path());
}

void Game::runFixedSteps() {
    accumulator_ += static_cast<double>(time_.delta);
    float frameDelta = time_.delta;
    double step = time_.fixedStep;
    int steps = 0;
    while (time_.timeScale > 0 && accumulator_ + 1e-9 >= step) {
        if (steps >= options_.maxPhysicsStepsPerFrame) {
            // A stall: the cap keeps a slow frame from asking for ever more steps (a spiral
            // of death), and the time it cannot make up is dropped; said once per run.
            droppedPhysicsSeconds_ += accumulator_;
            if (!droppedLogged_) {
                droppedLogged_ = true;
                log_.write("physics: a frame of " + formatFloat(frameDelta) +
                           " s needs more than " +
                           std::to_string(options_.maxPhysicsStepsPerFrame) + " steps of " +
                           formatFloat(static_cast<float>(step)) + " s; " +
                           formatFloat(static_cast<float>(accumulator_)) +
                           " s of physics time dropped (logged once per run)");
            }
            accumulator_ = 0;
            break;
        }
        time_.delta = static_cast<float>(step);
        forEachLive(physicsTicking_, [](Behaviour& b) {
            if (b.begun_) b.physicsTick();
        });
        contacts_.clear();
        physics_->step(static_cast<float>(step), contacts_);
        deliverContacts();
        accumulator_ -= step;
        ++steps;
        ++physicsSteps_;
    }
    time_.delta = frameDelta;
}

void Game::deliverContacts() {
    for (size_t i = 0; i < contacts_.size(); ++i) {
        const ContactEvent e = contacts_[i];
        for (int side = 0; side < 2; ++side) {
            uint32_t self = side == 0 ? e.a : e.b, selfGen = side == 0 ? e.aGen : e.bGen;
            uint32_t other = side == 0 ? e.b : e.a, otherGen = side == 0 ? e.bGen : e.aGen;
            contactOtherBox_ = static_cast<int>(side == 0 ? e.bBox : e.aBox);
            ObjectData* d = data(self, selfGen);
            if (!d) continue;
            SceneObject otherObj(this, other, otherGen);
            for (size_t k = 0; k < d->behaviours.size(); ++k) {
                // Re-check each time: a hook may remove either object or switch a box off.
                ObjectData* od = data(other, otherGen);
                if (!data(self, selfGen) || !od) break;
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

void Game::runBegins() {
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

// The order of one frame; the rules rely on it.
void Game::frame(double dt) {
    if (dt < 0) dt = 0;
    ++time_.frame;
    time_.unscaledDelta = static_cast<float>(dt);
    time_.delta = static_cast<float>(dt) * time_.timeScale;
    time_.unscaledClock += dt;
    time_.clock += static_cast<double>(time_.delta);

    // 1. Input: the snapshot is already in input_; button presses and scripted calls run now.
    deliverInputActions();
    // 2. begin of behaviours that are new since the last frame, so that their first physics
    //    step and first contacts are not lost; then the fixed physics steps with their contacts.
    runBegins();
    runFixedSteps();
    // 3. begin of behaviours activated during the steps, still before their first tick.
    runBegins();
    // 4. tick.
    forEachLive(ticking_, [](Behaviour& b) {
        if (b.begun_) b.tick();
    });
    // 5. Timed sequences, scheduled calls, delayed removals.
    runSequences();
    runScheduled();
    runDelayedRemovals();
    // 6. lateTick.
    forEachLive(lateTicking_, [](Behaviour& b) {
        if (b.begun_) b.lateTick();
    });
    // 7. End of frame: tied positions follow their targets, removals, then a requested scene
    //    load.
    placeFollowers();
    endOfFrame();
    input_.endFrame();
    // The store's pending changes (a pumped store) and held log lines, on the game's own
    // clock so that no clock is read here.
    prefs_->pump(time_.unscaledClock);
    // What the rules announced in this frame is published for the frontends.
    events_.endFrame();
    // 8. Drawing.
    if (afterFrame) afterFrame(*this);
}

// Only the objects that carry a follow link are visited: a scene without one pays nothing.
void Game::placeFollowers() {
    std::erase_if(followers_, [](SceneObject f) { return !f.valid(); });
    for (SceneObject self : followers_) {
        const ObjectData& d = *self.data();
        if (d.isTemplate || !d.follow) continue;
        SceneObject target(this, d.follow->resolvedIndex, d.follow->resolvedGen);
        if (!target.valid()) continue;
        const vec2 at = d.follow->offset + d.follow->factor * vec2(target.position());
        self.setPosition({at.x, at.y, self.position().z});
    }
}

void Game::takeOutOfPhysics(uint32_t index) {
    ObjectData& d = *pool_[index];
    physics_->objectLeaving(index, contacts_);
    for (size_t i = 0; i < d.children.size(); ++i)
        takeOutOfPhysics(d.children[i]);
}

void Game::endOfFrame() {
    while (!pendingRemoval_.empty()) {
        // Swapped, not moved: both lists keep their buffers from frame to frame.
        removalBatch_.clear();
        removalBatch_.swap(pendingRemoval_);
        // The ongoing contacts of what goes end now, while both sides still exist; their
        // hooks may ask for more removals, handled by the next round.
        contacts_.clear();
        for (uint32_t i : removalBatch_)
            if (pool_[i]->alive && pool_[i]->removing) takeOutOfPhysics(i);
        deliverContacts();
        contacts_.clear();
        for (uint32_t i : removalBatch_)
            if (pool_[i]->alive && pool_[i]->removing) destroyTree(i, false);
        tidyRemovals();
    }
    // Sequences and schedules of removed objects end with them; ended sequences leave too.
    if (removedThisFrame_ || sequenceEnded_) {
        sequences_.erase(std::remove_if(sequences_.begin(), sequences_.end(),
                                        [this](RunningSequence& q) {
                                            if (q.h && data(q.owner, q.ownerGen)) return false;
                                            if (q.h) q.h.destroy();
                                            return true;
                                        }),
                         sequences_.end());
        sequenceEnded_ = false;
    }
    if (removedThisFrame_)
        scheduled_.erase(
            std::remove_if(scheduled_.begin(), scheduled_.end(),
                           [this](const Scheduled& q) { return !data(q.owner, q.ownerGen); }),
            scheduled_.end());
    removedThisFrame_ = false;
    if (orderHoles_ > 16 && orderHoles_ * 4 > order_.size()) compactOrder();
    if (pendingLoad_) {
        std::string name = std::move(*pendingLoad_);
        pendingLoad_.reset();
        std::string err;
        // A rule names a scene; only the command line may give a file path. A name that looks
        // like a path would otherwise be looked up against the working folder.
        bool pathLike =
            name.empty() || name.find('/') != std::string::npos || name.ends_with(".json");
        if (pathLike) err = "no scene named " + quotedText(name);
        if (pathLike || !loadScene(name, &err)) {
            // The game stays where it was; the first problem is kept for the frontend to show.
            loadFailure_ = "scene load failed: " + err.substr(0, err.find('\n'));
            log_.error(loadFailure_);
            ++loadFailures_;
        }
    }
}

void Game::requestSceneLoad(std::string_view name) {
    if (pendingLoad_) {
        if (*pendingLoad_ != name)
            log_.write("scene load of " + std::string(name) + " ignored: " + *pendingLoad_ +
                       " was asked for first in this frame");
        return;
    }
    pendingLoad_ = std::string(name);
}

void Game::destroyScene() {
    for (auto& s : sequences_)
        if (s.h) s.h.destroy();
    sequences_.clear();
    scheduled_.clear();
    // By index: the lists are only tidied at the end, and an object a removal hook makes on
    // the way goes with the scene too.
    for (size_t i = 0; i < roots_.size(); ++i)
        destroyTree(roots_[i], false);
    for (size_t i = 0; i < templates_.size(); ++i)
        destroyTree(templates_[i], false);
    tidyRemovals();
    roots_.clear();
    templates_.clear();
    followers_.clear();
    pendingRemoval_.clear();
    delayed_.clear();
    compactOrder();
    queuedPresses_.clear();
    queuedOps_.clear();
    camerasChanged();
}

std::optional<std::filesystem::path> Game::findScene(std::string_view nameOrPath) const {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path direct(nameOrPath);
    bool looksLikePath =
        nameOrPath.find('/') != std::string_view::npos ||
        (nameOrPath.size() > 5 && nameOrPath.substr(nameOrPath.size() - 5) == ".json");
    if (looksLikePath) {
        if (fs::is_regular_file(direct, ec)) return direct;
        return std::nullopt;
    }
    std::string file = std::string(nameOrPath) + ".json";
    // A scene loaded by path brings its folder along: the scenes beside it are found first.
    // A scene that came from one of the scene folders does not, so those folders keep their
    // order (an extra folder given first wins for every load of the run).
    if (!sceneFile_.empty()) {
        fs::path here = sceneFile_.parent_path();
        if (here.empty()) here = ".";
        bool isSceneDir = false;
        for (const auto& dir : options_.sceneDirs)
            isSceneDir = isSceneDir || fs::equivalent(here, dir, ec);
        fs::path p = here / file;
        if (!isSceneDir && fs::is_regular_file(p, ec)) return p;
    }
    for (const auto& dir : options_.sceneDirs) {
        fs::path p = dir / file;
        if (fs::is_regular_file(p, ec)) return p;
    }
    return std::nullopt;
}

bool Game::loadScene(std::string_view nameOrPath, std::string* error) {
    auto file = findScene(nameOrPath);
    if (!file) {
        if (error) *error = "no scene named " + quotedText(nameOrPath);
        return false;
    }
    std::ifstream in(*file, std::ios::binary);
    if (!in) {
        if (error) *error = file->string() + ": cannot be read";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::filesystem::path previous = sceneFile_;
    sceneFile_ = *file;
    if (!loadSceneText(ss.str(), file->string(), error)) {
        sceneFile_ = previous;
        return false;
    }
    return true;
}

bool Game::loadSceneText(std::string_view text, std::string_view file, std::string* error) {
    SceneLoader loader(*this);
    auto parsed = loader.parse(text, file);
    if (!parsed) {
        if (error) *error = loader.errorText();
        return false;
    }
    // The new scene is complete and checked: only now does the old one go.
    prefs_->flushSoon();
    destroyScene();
    physics_->reset(parsed->gravity);
    time_.fixedStep = parsed->fixedStep;
    accumulator_ = 0;
    sceneName_ = parsed->name;
    pendingLoad_.reset();
    loader.instantiate(*parsed);
    camerasChanged();
    makeRoomForCopies();
    return true;
}

// Room for the copies a scene spawns while it plays, made when it loads: spare object slots
// with room for what the templates carry, blocks for their behaviours, body records and
// Box2D's blocks, and room in the lists that name objects, so that spawning and removing
// allocates nothing once the scene runs, also on the frames where the number of live copies
// reaches a new high. The room is a fixed number of copies of every template (kept across
// scenes, never given back while the game runs, so memory stays bounded by the largest
// scene), not a promise: a scene that keeps more copies alive grows its lists as before.
void Game::makeRoomForCopies() {
    constexpr size_t kCopiesPerTemplate = 4;
    size_t objects = 0, behaviours = 0, bodies = 0, boxes = 0, boxesPerBody = 0, largestTree = 0;
    std::vector<std::pair<size_t, size_t>> blocks; // behaviour bytes, count per set of copies
    std::vector<uint32_t> nodes;                   // the objects of every template tree
    for (uint32_t t : templates_) {
        const size_t first = nodes.size();
        nodes.push_back(t);
        for (size_t i = first; i < nodes.size(); ++i) {
            const ObjectData& d = *pool_[nodes[i]];
            for (uint32_t c : d.children)
                nodes.push_back(c);
            for (const auto& b : d.behaviours) {
                const size_t bytes = b->type().bytes;
                auto it = std::find_if(blocks.begin(), blocks.end(),
                                       [bytes](const auto& e) { return e.first == bytes; });
                if (it == blocks.end())
                    blocks.emplace_back(bytes, 1);
                else
                    ++it->second;
            }
            behaviours += d.behaviours.size();
            if (d.body || !d.boxes.empty()) {
                ++bodies;
                boxes += d.boxes.size();
                boxesPerBody = std::max(boxesPerBody, d.boxes.size());
            }
        }
        largestTree = std::max(largestTree, nodes.size() - first);
    }
    objects = nodes.size();
    if (objects == 0) return;
    const size_t k = kCopiesPerTemplate;

    // Spare slots, dressed like the template objects so that a copy's name, pictures and boxes
    // fit the buffers already there. They are taken after the free slots left by removals and
    // in the order new slots would have been made, so every copy gets the slot it got before.
    std::vector<uint32_t> spares;
    for (size_t i = free_.size(); i < objects * k; ++i) {
        const ObjectData& s = *pool_[nodes[i % objects]];
        const uint32_t idx = static_cast<uint32_t>(pool_.size());
        pool_.push_back(std::make_unique<ObjectData>());
        ObjectData& d = *pool_[idx];
        d.name.reserve(std::max<size_t>(32, s.name.size()));
        d.children.reserve(std::max<size_t>(4, s.children.size()));
        d.behaviours.reserve(std::max<size_t>(4, s.behaviours.size()));
        d.boxes.reserve(std::max<size_t>(2, s.boxes.size()));
        d.sprite = s.sprite;
        d.label = s.label;
        d.image = s.image;
        d.button = s.button;
        d.sound = s.sound;
        spares.push_back(idx);
    }
    free_.insert(free_.begin(), spares.rbegin(), spares.rend());

    for (const auto& [bytes, count] : blocks)
        recycler::keepReady(bytes, count * k);
    physics_->makeRoom(bodies * k, boxes * k, boxesPerBody);

    const size_t pool = pool_.size();
    for (auto* list : {&pendingRemoval_, &removalBatch_, &removedSlots_, &dirtyParents_, &delayed_,
                       &roots_, &free_})
        list->reserve(pool);
    // Copies are often made children of the object that spawns them.
    for (auto& slot : pool_)
        if (slot->alive && !slot->isTemplate && !slot->behaviours.empty())
            slot->children.reserve(slot->children.size() + k);
    order_.reserve(order_.size() + behaviours * k);
    unbegun_.reserve(unbegun_.size() + behaviours * k);
    sequences_.reserve(sequences_.size() + behaviours * k);
    cloneMap_.reserve(largestTree);
    contacts_.reserve(std::max(contacts_.capacity(), 2 * boxes * k));
}

// ---------------------------------------------------------------- Behaviour services

void Behaviour::setEnabled(bool on) { game_->setBehaviourEnabled(*this, on); }
int Behaviour::otherBox() const { return game_->contactOtherBox(); }
const Time& Behaviour::time() const { return game_->time(); }
float Behaviour::deltaTime() const { return game_->time().delta; }
double Behaviour::clock() const { return game_->time().clock; }
float Behaviour::timeScale() const { return game_->time().timeScale; }
void Behaviour::setTimeScale(float s) { game_->setTimeScale(s); }
const Input& Behaviour::input() const { return game_->input(); }
Random& Behaviour::random() const { return game_->random(); }
PlainPrefs Behaviour::plainPrefs() const { return game_->plainPrefs(); }
SecurePrefs Behaviour::securePrefs() const { return game_->securePrefs(); }
void Behaviour::log(std::string_view line) const { game_->log().write(line); }
void Behaviour::start(Sequence s) { game_->startSequence(*this, std::move(s)); }
Wait Behaviour::wait(double seconds) const { return Wait{game_->time().clock + seconds}; }
void Behaviour::remove(SceneObject o, double seconds) const { game_->remove(o, seconds); }
SceneObject Behaviour::spawn(SceneObject source, vec3 position, quat rotation) const {
    return game_->spawn(source, position, rotation);
}
void Behaviour::loadScene(std::string_view name) const { game_->requestSceneLoad(name); }

} // namespace lr
