#include "host/game.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>
#include <stdexcept>

#include "host/format.h"
#include "host/json_text.h"
#include "host/scene_cache.h"
#include "host/scene_loader.h"

namespace lr {

namespace {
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
    : registry_(registry), options_(std::move(options)), random_(options_.seed),
      physics_(std::make_unique<Physics>(*this)),
      pool_(*this, [this](uint32_t index, ObjectData& d) { objectGoing(index, d); }),
      cameras_(pool_), lifecycle_(*this, pool_, cameras_),
      spawning_(pool_, lifecycle_, *physics_, followers_, cameras_), timers_(pool_, time_),
      files_(options_.sceneDirs, log_), operations_(pool_, input_, log_) {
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
    physics_->reset(kDefaultGravity);
    time_.fixedStep = kDefaultFixedStep;
}

Game::~Game() {
    destroyScene();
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

Behaviour* Game::addBehaviour(SceneObject o, std::string_view typeName) {
    const BehaviourType* t = registry_.find(typeName);
    if (!o.data() || !t) return nullptr;
    return &lifecycle_.add(o, *t);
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
    pool_.unlink(o.index());
    if (p) {
        d->parent = parent.index();
        p->children.push_back(o.index());
    } else {
        d->parent = UINT32_MAX;
        pool_.roots().push_back(o.index());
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
    lifecycle_.refreshActive(o.index(), p ? p->activeInHierarchy : true);
}

void Game::remove(SceneObject o, double seconds) {
    ObjectData* d = o.data();
    if (!d || d->removing) return;
    if (seconds <= 0)
        pool_.requestRemoval(o.index());
    else
        timers_.removeAfter(o.index(), seconds);
}

void Game::objectGoing(uint32_t index, ObjectData& d) {
    lifecycle_.objectGoing(d);
    physics_->objectDestroyed(index);
    if (d.camera) cameras_.changed();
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
    const auto& list = tmpl ? pool_.templates() : pool_.roots();
    for (uint32_t r : list) {
        const ObjectData& d = pool_.at(r);
        if (d.alive && !d.removing && d.name == first) {
            SceneObject o = pool_.handle(r);
            return rest.empty() ? o : o.find(rest);
        }
    }
    return {};
}

vec3 Game::worldToScreen(vec3 w) const { return worldToScreen(w, mainCamera()); }

vec3 Game::worldToScreen(vec3 w, SceneObject cam) const {
    return Cameras::worldToScreen(w, cam, options_.screenSize);
}

vec3 Game::screenToWorld(vec3 s) const {
    return Cameras::screenToWorld(s, mainCamera(), options_.screenSize);
}

void* Game::sharedById(uint32_t id, std::shared_ptr<void> (*make)(Game&)) {
    if (id >= shared_.size()) shared_.resize(id + 1);
    if (!shared_[id]) shared_[id] = make(*this);
    return shared_[id].get();
}

// ---------------------------------------------------------------- the frame

// The order of one frame; the rules rely on it.
void Game::frame(double dt) {
    if (dt < 0) dt = 0;
    ++time_.frame;
    time_.unscaledDelta = static_cast<float>(dt);
    time_.delta = static_cast<float>(dt) * time_.timeScale;
    time_.unscaledClock += dt;
    time_.clock += static_cast<double>(time_.delta);

    // 1. Input: the snapshot is already in input_; button presses and scripted calls run now.
    operations_.deliverQueued();
    // 2. begin of behaviours that are new since the last frame, so that their first physics
    //    step and first contacts are not lost; then the fixed physics steps with their contacts.
    lifecycle_.runBegins();
    runFixedSteps();
    // 3. begin of behaviours activated during the steps, still before their first tick.
    lifecycle_.runBegins();
    // 4. tick.
    lifecycle_.runTicks();
    // 5. Timed sequences, scheduled calls, delayed removals.
    timers_.runSequences();
    timers_.runScheduled();
    timers_.runDelayedRemovals();
    // 6. lateTick.
    lifecycle_.runLateTicks();
    // 7. End of frame: tied positions follow their targets, removals, then a requested scene
    //    load.
    followers_.place();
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
        lifecycle_.runPhysicsTicks();
        contacts_.clear();
        physics_->step(static_cast<float>(step), contacts_);
        lifecycle_.deliverContacts(contacts_);
        accumulator_ -= step;
        ++steps;
        ++physicsSteps_;
    }
    time_.delta = frameDelta;
}

void Game::takeOutOfPhysics(uint32_t index) {
    physics_->objectLeaving(index, contacts_);
    const ObjectData& d = pool_.at(index);
    for (size_t i = 0; i < d.children.size(); ++i)
        takeOutOfPhysics(d.children[i]);
}

void Game::endOfFrame() {
    removeBatches();
    timers_.dropEnded(pool_.takeRemovedMark());
    lifecycle_.compactIfWorthIt();
    switchSceneIfAsked();
}

void Game::removeBatches() {
    while (pool_.removalsPending()) {
        const std::vector<uint32_t>& batch = pool_.nextBatch();
        // The ongoing contacts of what goes end now, while both sides still exist; their
        // hooks may ask for more removals, handled by the next round.
        contacts_.clear();
        for (uint32_t i : batch)
            if (pool_.at(i).alive && pool_.at(i).removing) takeOutOfPhysics(i);
        lifecycle_.deliverContacts(contacts_);
        contacts_.clear();
        for (uint32_t i : batch)
            if (pool_.at(i).alive && pool_.at(i).removing) pool_.destroyTree(i);
        pool_.tidy();
    }
}

void Game::switchSceneIfAsked() {
    std::optional<std::string> name = files_.takeRequest();
    if (!name) return;
    std::string err;
    if (!SceneFiles::isSceneName(*name)) err = "no scene named " + quotedText(*name);
    if (!SceneFiles::isSceneName(*name) || !loadScene(*name, &err)) files_.failed(err);
}

void Game::requestSceneLoad(std::string_view name) { files_.request(name); }

void Game::destroyScene() {
    timers_.clear();
    pool_.destroyAll();
    followers_.clear();
    timers_.forgetDelayedRemovals();
    lifecycle_.compact();
    operations_.clearQueued();
    cameras_.changed();
}

// ---------------------------------------------------------------- scene files

bool Game::loadScene(std::string_view nameOrPath, std::string* error) {
    std::filesystem::path file;
    std::string text;
    if (!files_.read(nameOrPath, file, text, error)) return false;
    // A scene another game has read from the very same text is built from its descriptions:
    // reading is a matter of the text, the file name and the behaviours alone.
    SceneCache* cache = options_.sceneCache.get();
    const std::string fileName = file.string();
    std::shared_ptr<const ParsedScene> kept =
        cache ? cache->find(fileName, text, registry_) : nullptr;
    SceneLoader loader(*this);
    std::optional<ParsedScene> parsed;
    if (!kept) {
        parsed = loader.parse(text, fileName);
        if (!parsed) {
            if (error) *error = loader.errorText();
            return false;
        }
        if (cache) {
            kept = std::make_shared<const ParsedScene>(std::move(*parsed));
            cache->keep(fileName, std::move(text), registry_, kept);
        }
    }
    files_.setCurrent(file);
    buildScene(kept ? *kept : *parsed, loader);
    return true;
}

bool Game::loadSceneText(std::string_view text, std::string_view file, std::string* error) {
    SceneLoader loader(*this);
    auto parsed = loader.parse(text, file);
    if (!parsed) {
        if (error) *error = loader.errorText();
        return false;
    }
    buildScene(*parsed, loader);
    return true;
}

void Game::buildScene(const ParsedScene& scene, SceneLoader& loader) {
    // The new scene is complete and checked: only now does the old one go.
    prefs_->flushSoon();
    destroyScene();
    physics_->reset(scene.gravity);
    time_.fixedStep = scene.fixedStep;
    accumulator_ = 0;
    sceneName_ = scene.name;
    files_.cancelRequest();
    loader.instantiate(scene);
    cameras_.changed();
    makeRoomForCopies();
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
    size_t behaviours = 0, bodies = 0, boxes = 0, boxesPerBody = 0, largestTree = 0;
    std::vector<std::pair<size_t, size_t>> blocks; // behaviour bytes, count per set of copies
    std::vector<uint32_t> nodes;                   // the objects of every template tree
    for (uint32_t t : pool_.templates()) {
        const size_t first = nodes.size();
        nodes.push_back(t);
        for (size_t i = first; i < nodes.size(); ++i) {
            const ObjectData& d = pool_.at(nodes[i]);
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
    const size_t objects = nodes.size();
    if (objects == 0) return;
    const size_t k = kCopiesPerTemplate;

    // Any object that spawns may hold all the copies as its children.
    pool_.makeRoom(nodes, objects * k, objects * k);
    for (const auto& [bytes, count] : blocks)
        recycler::keepReady(bytes, count * k);
    physics_->makeRoom(bodies * k, boxes * k, boxesPerBody);
    lifecycle_.reserve(behaviours * k);
    timers_.reserve(behaviours * k, pool_.size());
    spawning_.reserve(largestTree);
    contacts_.reserve(std::max(contacts_.capacity(), 2 * boxes * k));
}

} // namespace lr
