#pragma once
// One running game: the object pool, the frame loop, time, sequences, scheduled calls,
// class-wide state, random draws, input, physics, the stores and the platform services.
// Nothing here is global: a test can run several games side by side in one process.
#include <coroutine>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/behaviour.h"
#include "host/game_events.h"
#include "host/input.h"
#include "host/log.h"
#include "host/object.h"
#include "host/physics.h"
#include "host/platform.h"
#include "host/prefs.h"
#include "host/random.h"
#include "host/registry.h"
#include "host/sequence.h"
#include "host/time.h"

namespace lr {

struct GameOptions {
    uint64_t seed = 1;
    vec2 screenSize{1080, 1920};                  ///< pixels
    std::vector<std::filesystem::path> sceneDirs; ///< searched in order for NAME.json
    PrefsOptions prefs;                           ///< where the stores live
    bool memoryPrefs = false;                     ///< keep the stores in a temporary folder (tests)
    int maxPhysicsStepsPerFrame = 8;
};

/// Size of the UI canvas in canvas units; UI objects are placed in it with the origin at the
/// centre of the screen, y up. The frontend scales it to the window.
inline constexpr vec2 kCanvasSize{1080, 1920};

class Game {
  public:
    Game(const Registry& registry, GameOptions options,
         std::unique_ptr<Platform> platform = nullptr);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // ---- scenes ----
    /// Loads a scene at once (between frames). False, with the message, when it cannot be
    /// loaded; the current scene then stays as it was.
    bool loadScene(std::string_view nameOrPath, std::string* error = nullptr);
    /// Loads a scene from JSON text; `file` names it in messages.
    bool loadSceneText(std::string_view text, std::string_view file, std::string* error = nullptr);
    /// Asks for a scene load at the end of this frame. When several loads are asked for in
    /// one frame, the first request wins and later ones are ignored (and logged).
    void requestSceneLoad(std::string_view name);
    const std::string& sceneName() const { return sceneName_; }
    /// Finds the file of a scene name in the scene folders (or a path given directly).
    std::optional<std::filesystem::path> findScene(std::string_view nameOrPath) const;
    /// The latest scene load asked for by a rule that failed (its first problem), and how
    /// many have failed: the frontend shows it; the game stays in the scene it was in.
    const std::string& loadFailure() const { return loadFailure_; }
    uint64_t loadFailures() const { return loadFailures_; }
    /// The scene folders searched by name, in order (frontends find art and sounds beside them).
    const std::vector<std::filesystem::path>& sceneDirs() const { return options_.sceneDirs; }

    // ---- the frame ----
    /// Runs one frame of `dt` real seconds, in the order of the frame (see game.cpp).
    void frame(double dt);
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    void setTimeScale(float s) { time_.timeScale = s < 0 ? 0 : s; }
    Input& input() { return input_; }
    /// Presses a UI button (its bindings, then its listeners) at the start of the next frame.
    void queueButtonPress(SceneObject button);
    /// Calls a public operation at the start of the next frame.
    void queueOperation(SceneObject target, std::string behaviour, std::string operation);
    /// Presses a button now: calls its bindings, then its listeners.
    void pressButton(SceneObject button);
    /// Calls operation `op` of the first behaviour of type `type` on `target`; false when none.
    bool callOperation(SceneObject target, std::string_view type, std::string_view op);

    // ---- objects ----
    /// Object by path from the scene root ("Canvas/Panel/Score"), or "@Template/Child".
    SceneObject find(std::string_view path) const;
    /// Top-level objects of the scene, in scene order.
    const std::vector<uint32_t>& roots() const { return roots_; }
    SceneObject createObject(std::string_view name, SceneObject parent = {});
    /// Deep copy of an object tree with its components and behaviours; object fields that
    /// point inside the source tree point inside the copy. Created and enabled hooks run at once.
    SceneObject spawn(SceneObject source, vec3 position, quat rotation, SceneObject parent = {});
    /// Removes an object and its children: at the end of the frame when `seconds` is 0,
    /// else after that many scaled seconds. A pending delayed removal is never postponed.
    void remove(SceneObject o, double seconds = 0);
    SceneObject handle(uint32_t index) const;
    ObjectData* data(uint32_t index, uint32_t gen) const;
    ObjectData& dataAt(uint32_t index) const { return *pool_[index]; }
    size_t poolSize() const { return pool_.size(); }
    size_t liveObjectCount() const;
    void setActive(SceneObject o, bool active);
    void setParent(SceneObject o, SceneObject parent, bool keepWorld);
    void setBehaviourEnabled(Behaviour& b, bool on);
    Behaviour* addBehaviour(SceneObject o, std::string_view type);
    /// Sends a named message: calls the operation of that name on every behaviour of `o`
    /// that has one; with no receiver, an error goes to the debug log.
    void sendMessage(SceneObject o, std::string_view message);

    // ---- building a scene (the scene loader's build pass) ----
    // A scene is built in three steps so that every reference between its objects is set
    // before the first hook runs: buildObject and attachBehaviour for every object (fill the
    // components through data() in between), finishObject for each once its behaviours are
    // there, then activateScene. Only loadSceneText calls the loader, between frames, after
    // the old scene is gone.
    /// A new object with no components, behaviours or hooks: a child of `parent`, else a root
    /// of the scene, or of the templates when `isTemplate` (a child of a template is one too).
    SceneObject buildObject(std::string_view name, SceneObject parent, bool isTemplate);
    /// A behaviour of `type` on an object being built, with its designer defaults; no hook
    /// runs. Its fields may be set (and setEnabled called) until activateScene.
    Behaviour& attachBehaviour(SceneObject o, const BehaviourType& type);
    /// The object is complete: its behaviours join the scene order, its body the physics
    /// world, its follow link the followers. Once per object, in scene order.
    void finishObject(SceneObject o);
    /// Activates the scene's roots in scene order: `created`, then `enabled`, object by object.
    void activateScene();
    /// The other object's box while a contact or zone hook runs, else -1.
    int contactOtherBox() const { return contactOtherBox_; }

    // ---- camera ----
    SceneObject mainCamera() const;
    vec2 screenSize() const { return options_.screenSize; }
    void setScreenSize(vec2 s) { options_.screenSize = s; }
    /// World point to screen pixels (origin bottom-left, y up; z is the depth from the camera),
    /// seen by the main camera, or by `camera` (an object with a camera) when one is given.
    vec3 worldToScreen(vec3 world) const;
    vec3 worldToScreen(vec3 world, SceneObject camera) const;
    /// Screen pixels (z: depth from the camera) to a world point.
    vec3 screenToWorld(vec3 screen) const;

    // ---- timed sequences and scheduled calls ----
    void startSequence(Behaviour& owner, Sequence s);
    /// Calls `fn` every `period` scaled seconds, the first call `delay` seconds from now.
    /// A long frame makes up every call that fell due, in order (at most 10000 per frame).
    void scheduleRepeating(Behaviour& owner, double delay, double period, std::function<void()> fn);
    size_t runningSequenceCount() const { return sequences_.size(); }

    // ---- physics steps ----
    /// At most this many fixed steps run in one frame; the time beyond them is dropped.
    int maxPhysicsStepsPerFrame() const { return options_.maxPhysicsStepsPerFrame; }
    /// Scaled physics time dropped so far because a frame needed more steps than the cap.
    double droppedPhysicsSeconds() const { return droppedPhysicsSeconds_; }
    /// Physics steps run since the game started.
    uint64_t physicsSteps() const { return physicsSteps_; }

    // ---- what happened ----
    /// What the rules announced, published at the end of every frame (host/game_events.h).
    GameEvents& events() { return events_; }
    const GameEvents& events() const { return events_; }

    // ---- services ----
    /// Class-wide state of type S: made on first use (calling `S::attach(Game&)` if it has
    /// one), kept across scene loads, gone with the game.
    template <class S> S& shared() {
        uint32_t id = stateTypeId<S>();
        if (id < shared_.size() && shared_[id]) return *static_cast<S*>(shared_[id].get());
        return *static_cast<S*>(sharedById(id, makeState<S>));
    }
    void* sharedById(uint32_t id, std::shared_ptr<void> (*make)(Game&));
    /// Class-wide state of type S if something has used it already; never makes it.
    template <class S> const S* findShared() const {
        uint32_t id = stateTypeId<S>();
        return id < shared_.size() ? static_cast<const S*>(shared_[id].get()) : nullptr;
    }
    Random& random() { return random_; }
    Log& log() { return log_; }
    const Log& log() const { return log_; }
    PrefsStore& prefs() { return *prefs_; }
    PlainPrefs plainPrefs() { return PlainPrefs(*prefs_); }
    SecurePrefs securePrefs() { return SecurePrefs(*prefs_); }
    Physics& physics() { return *physics_; }
    Platform& platform() { return *platform_; }
    const Registry& registry() const { return registry_; }
    /// Global audio listener volume, 0 … 1.
    float listenerVolume = 1;
    /// Key for the score guards of this run.
    uint32_t guardKey() const { return guardKey_; }

    /// The frontend's hook, run after the frame (drawing).
    std::function<void(Game&)> afterFrame;

  private:
    struct RunningSequence {
        Sequence::Handle h;
        uint32_t owner, ownerGen;
    };
    struct Scheduled {
        uint32_t owner, ownerGen;
        double next, period;
        std::function<void()> fn;
    };
    /// A free slot, emptied. With `forCopy` the slot's components are left for the copy to
    /// overwrite, so that a slot reused by the same kind of copy keeps its buffers.
    uint32_t allocObject(bool forCopy = false);
    /// Removes an object and its children at once.
    void destroyNow(uint32_t index);
    /// The removal itself, without tidying the lists it leaves holes in (see tidyRemovals).
    void destroyTree(uint32_t index, bool parentGoes);
    /// Takes removed objects out of the root, template and child lists, all in one pass, and
    /// only then frees their slots (a slot must not come back while a list still names it).
    void tidyRemovals();
    void compactOrder();
    void destroyScene();
    void makeRoomForCopies();
    void refreshActive(uint32_t index, bool parentActive);
    void runCreated(ObjectData& d);
    /// Ties a new behaviour (or a copy's) to its object: the one place that does it.
    void wireBehaviour(Behaviour& b, const BehaviourType& type, SceneObject o);
    /// The one rule of `enabled` / `disabled`: a behaviour is live while it is enabled on an
    /// active object that is not a template and not going (`objectGoing`); the hook runs when
    /// that changes.
    void refreshLive(Behaviour& b, bool objectGoing = false);
    template <class F> void forEachLive(const std::vector<uint32_t>& places, F&& f);
    void deliverInputActions();
    void runFixedSteps();
    void deliverContacts();
    void takeOutOfPhysics(uint32_t index);
    void runBegins();
    void runSequences();
    void runScheduled();
    void runDelayedRemovals();
    void endOfFrame();
    void placeFollowers();
    void registerBehaviour(Behaviour* b);
    uint32_t cloneTree(uint32_t src, uint32_t parent,
                       std::vector<std::pair<uint32_t, uint32_t>>& map);
    void remapRefs(uint32_t root, const std::vector<std::pair<uint32_t, uint32_t>>& map);
    void camerasChanged() const { cameraKnown_ = false; }

    const Registry& registry_;
    GameOptions options_;
    std::unique_ptr<Platform> platform_;
    Log log_;
    Time time_;
    Input input_;
    Random random_;
    GameEvents events_;
    std::unique_ptr<PrefsStore> prefs_;
    std::optional<std::filesystem::path> tempPrefsDir_;
    void removeTempPrefsDir();
    std::unique_ptr<Physics> physics_;
    double accumulator_ = 0;
    double droppedPhysicsSeconds_ = 0;
    uint64_t physicsSteps_ = 0;
    bool droppedLogged_ = false;
    uint32_t guardKey_;

    std::vector<std::unique_ptr<ObjectData>> pool_;
    std::vector<SceneObject> followers_; ///< objects with a follow link; dead ones are dropped
    std::vector<uint32_t> free_;
    std::vector<uint32_t> roots_;
    std::vector<uint32_t> templates_;
    std::vector<Behaviour*> order_; // every live behaviour, in scene order; removed ones are holes
    size_t orderHoles_ = 0;
    std::vector<uint32_t>
        unbegun_; // places in order_ of behaviours that may not have begun, ascending
    // Places in order_ of the behaviours that declare tick, lateTick and physicsTick, ascending.
    std::vector<uint32_t> ticking_, lateTicking_, physicsTicking_;
    std::vector<uint32_t> pendingRemoval_;
    std::vector<uint32_t> removalBatch_; // pendingRemoval_ of the batch being removed
    std::vector<uint32_t> removedSlots_; // removed, not yet free: lists still name them
    std::vector<uint32_t> dirtyParents_; // objects whose child lists name removed objects
    bool rootsDirty_ = false;            // roots_ or templates_ name removed objects
    bool removedThisFrame_ = false;
    bool sequenceEnded_ = false;
    std::vector<std::pair<uint32_t, uint32_t>> cloneMap_; // source → copy, while spawning
    mutable uint32_t cameraIndex_ = UINT32_MAX; // the main camera, found again when invalid
    mutable uint32_t cameraGen_ = 0;
    mutable bool cameraKnown_ = false;
    std::vector<uint32_t> delayed_; // objects with a pending delayed removal
    std::vector<RunningSequence> sequences_;
    std::vector<Scheduled> scheduled_;
    std::vector<ContactEvent> contacts_;
    int contactOtherBox_ = -1; // the other object's box while a contact hook runs
    std::vector<std::pair<uint32_t, uint32_t>> queuedPresses_, pressesNow_;
    struct QueuedOp {
        uint32_t obj, gen;
        std::string type, op;
    };
    std::vector<QueuedOp> queuedOps_, opsNow_;
    std::vector<std::shared_ptr<void>> shared_;
    std::string sceneName_;
    std::filesystem::path sceneFile_;
    std::optional<std::string> pendingLoad_;
    std::string loadFailure_;
    uint64_t loadFailures_ = 0;
};

template <class S> S& Behaviour::shared() const { return game_->shared<S>(); }

} // namespace lr
