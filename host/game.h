#pragma once
// One running game. It composes the parts that stand alone (the object pool, the lifecycle of
// behaviours, spawning, timers, cameras, follow links, scene files, buttons and operations)
// with time, class-wide state, random draws, input, physics, the stores and the platform
// services, and it keeps the order of the frame in one place (Game::frame).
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
#include "host/cameras.h"
#include "host/followers.h"
#include "host/game_events.h"
#include "host/input.h"
#include "host/lifecycle.h"
#include "host/log.h"
#include "host/object.h"
#include "host/object_pool.h"
#include "host/operations.h"
#include "host/physics.h"
#include "host/platform.h"
#include "host/prefs.h"
#include "host/random.h"
#include "host/registry.h"
#include "host/scene_files.h"
#include "host/sequence.h"
#include "host/spawning.h"
#include "host/time.h"
#include "host/timers.h"

namespace lr {

class SceneCache;
class SceneLoader;
struct ParsedScene;

struct GameOptions {
    uint64_t seed = 1;
    vec2 screenSize{1080, 1920};                  ///< pixels
    std::vector<std::filesystem::path> sceneDirs; ///< searched in order for NAME.json
    PrefsOptions prefs;                           ///< where the stores live
    bool memoryPrefs = false;                     ///< keep the stores in a temporary folder (tests)
    int maxPhysicsStepsPerFrame = 8;
    /// Scenes read once and shared with other games (null: every load reads its scene anew).
    std::shared_ptr<SceneCache> sceneCache;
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
    std::optional<std::filesystem::path> findScene(std::string_view nameOrPath) const {
        return files_.find(nameOrPath);
    }
    /// The latest scene load asked for by a rule that failed (its first problem), and how
    /// many have failed: the frontend shows it; the game stays in the scene it was in.
    const std::string& loadFailure() const { return files_.lastFailure(); }
    uint64_t loadFailures() const { return files_.failures(); }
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
    void queueButtonPress(SceneObject button) { operations_.queuePress(button); }
    /// Calls a public operation at the start of the next frame.
    void queueOperation(SceneObject target, std::string behaviour, std::string operation) {
        operations_.queueCall(target, std::move(behaviour), std::move(operation));
    }
    /// Presses a button now: calls its bindings, then its listeners.
    void pressButton(SceneObject button) { operations_.press(button); }
    /// Calls operation `op` of the first behaviour of type `type` on `target`; false when none.
    bool callOperation(SceneObject target, std::string_view type, std::string_view op) {
        return operations_.call(target, type, op);
    }

    // ---- objects ----
    /// Object by path from the scene root ("Canvas/Panel/Score"), or "@Template/Child".
    SceneObject find(std::string_view path) const;
    /// Top-level objects of the scene, in scene order.
    const std::vector<uint32_t>& roots() const { return pool_.roots(); }
    SceneObject createObject(std::string_view name, SceneObject parent = {}) {
        return spawning_.create(name, parent);
    }
    /// Deep copy of an object tree with its components and behaviours; object fields that
    /// point inside the source tree point inside the copy. Created and enabled hooks run at once.
    SceneObject spawn(SceneObject source, vec3 position, quat rotation, SceneObject parent = {}) {
        return spawning_.spawn(source, position, rotation, parent);
    }
    /// Removes an object and its children: at the end of the frame when `seconds` is 0,
    /// else after that many scaled seconds. A pending delayed removal is never postponed.
    void remove(SceneObject o, double seconds = 0);
    SceneObject handle(uint32_t index) const { return pool_.handle(index); }
    ObjectData* data(uint32_t index, uint32_t gen) const { return pool_.data(index, gen); }
    ObjectData& dataAt(uint32_t index) const { return pool_.at(index); }
    size_t poolSize() const { return pool_.size(); }
    size_t liveObjectCount() const { return pool_.liveCount(); }
    void setActive(SceneObject o, bool active) { lifecycle_.setActive(o, active); }
    void setParent(SceneObject o, SceneObject parent, bool keepWorld);
    void setBehaviourEnabled(Behaviour& b, bool on) { lifecycle_.setEnabled(b, on); }
    Behaviour* addBehaviour(SceneObject o, std::string_view type);
    /// Sends a named message: calls the operation of that name on every behaviour of `o`
    /// that has one; with no receiver, an error goes to the debug log.
    void sendMessage(SceneObject o, std::string_view message) { operations_.send(o, message); }

    // ---- building a scene (the scene loader's build pass) ----
    // A scene is built in three steps so that every reference between its objects is set
    // before the first hook runs: buildObject and attachBehaviour for every object (fill the
    // components through data() in between), finishObject for each once its behaviours are
    // there, then activateScene. Only loadSceneText calls the loader, between frames, after
    // the old scene is gone.
    /// A new object with no components, behaviours or hooks: a child of `parent`, else a root
    /// of the scene, or of the templates when `isTemplate` (a child of a template is one too).
    SceneObject buildObject(std::string_view name, SceneObject parent, bool isTemplate) {
        return spawning_.build(name, parent, isTemplate);
    }
    /// A behaviour of `type` on an object being built, with its designer defaults; no hook
    /// runs. Its fields may be set (and setEnabled called) until activateScene.
    Behaviour& attachBehaviour(SceneObject o, const BehaviourType& type) {
        return spawning_.attach(o, type);
    }
    /// The object is complete: its behaviours join the scene order, its body the physics
    /// world, its follow link the followers. Once per object, in scene order.
    void finishObject(SceneObject o) { spawning_.finish(o); }
    /// Activates the scene's roots in scene order: `created`, then `enabled`, object by object.
    void activateScene() { spawning_.activateScene(); }
    /// The other object's box while a contact or zone hook runs, else -1.
    int contactOtherBox() const { return lifecycle_.contactOtherBox(); }

    // ---- camera ----
    SceneObject mainCamera() const { return cameras_.main(); }
    vec2 screenSize() const { return options_.screenSize; }
    void setScreenSize(vec2 s) { options_.screenSize = s; }
    /// World point to screen pixels (origin bottom-left, y up; z is the depth from the camera),
    /// seen by the main camera, or by `camera` (an object with a camera) when one is given.
    vec3 worldToScreen(vec3 world) const;
    vec3 worldToScreen(vec3 world, SceneObject camera) const;
    /// Screen pixels (z: depth from the camera) to a world point.
    vec3 screenToWorld(vec3 screen) const;

    // ---- timed sequences and scheduled calls ----
    void startSequence(Behaviour& owner, Sequence s) {
        timers_.start(owner.object(), std::move(s));
    }
    /// Calls `fn` every `period` scaled seconds, the first call `delay` seconds from now.
    /// A long frame makes up every call that fell due, in order (at most 10000 per frame).
    void scheduleRepeating(Behaviour& owner, double delay, double period,
                           std::function<void()> fn) {
        timers_.scheduleRepeating(owner.object(), delay, period, std::move(fn));
    }
    size_t runningSequenceCount() const { return timers_.runningSequenceCount(); }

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
    /// What else happens when an object goes: its behaviours' `disabled`, its body, cameras.
    void objectGoing(uint32_t index, ObjectData& d);
    void destroyScene();
    void makeRoomForCopies();
    void runFixedSteps();
    void takeOutOfPhysics(uint32_t index);
    void endOfFrame();
    void removeBatches();
    void switchSceneIfAsked();
    void removeTempPrefsDir();
    /// The old scene goes and `scene`, read and checked, is built in its place.
    void buildScene(const ParsedScene& scene, SceneLoader& loader);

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
    std::unique_ptr<Physics> physics_;
    double accumulator_ = 0;
    double droppedPhysicsSeconds_ = 0;
    uint64_t physicsSteps_ = 0;
    bool droppedLogged_ = false;
    uint32_t guardKey_;

    // The parts, in the order they lean on each other.
    ObjectPool pool_;
    Cameras cameras_;
    Followers followers_;
    Lifecycle lifecycle_;
    Spawning spawning_;
    Timers timers_;
    SceneFiles files_;
    Operations operations_;

    std::vector<ContactEvent> contacts_;
    std::vector<std::shared_ptr<void>> shared_;
    std::string sceneName_;
};

template <class S> S& Behaviour::shared() const { return game_->shared<S>(); }

} // namespace lr
