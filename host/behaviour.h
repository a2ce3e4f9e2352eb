#pragma once
// The base of every behaviour: the hooks the host calls and the few services a rule needs.
#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "host/game_events.h"
#include "host/object.h"
#include "host/recycler.h"
#include "host/registry.h"
#include "host/sequence.h"

namespace lr {

class Game;
struct Time;
class Input;
class Random;
class PlainPrefs;
class SecurePrefs;

/// A behaviour is attached to one object and driven by the host's hooks, all on the game
/// thread. Public fields are designer values; each behaviour declares them once in a static
/// `describe(TypeBuilder<Self>&)`. A disabled behaviour, or one on an inactive object, gets
/// no hooks; its countdowns therefore stand still.
class Behaviour {
  public:
    Behaviour() = default;
    Behaviour(const Behaviour&) = default;
    Behaviour& operator=(const Behaviour&) = delete;
    virtual ~Behaviour() = default;
    // Behaviours of removed copies leave their memory to the next copies spawned.
    static void* operator new(std::size_t bytes) { return recycler::take(bytes); }
    static void operator delete(void* p, std::size_t bytes) noexcept { recycler::give(p, bytes); }

    /// Once, the first time the object is active in the hierarchy.
    virtual void created() {}
    /// Each time the behaviour becomes enabled on an active object (after created, before begin).
    virtual void enabled() {}
    /// Each time the behaviour stops being enabled on an active object.
    virtual void disabled() {}
    /// Once, just before the first tick.
    virtual void begin() {}
    /// Every frame.
    virtual void tick() {}
    /// Every frame, after every tick and the frame's timed sequences.
    virtual void lateTick() {}
    /// Every fixed physics step; deltaTime() reads the fixed step length here.
    virtual void physicsTick() {}
    /// A solid contact with `other` began / ended.
    virtual void hitBegin(SceneObject other) { (void)other; }
    virtual void hitEnd(SceneObject other) { (void)other; }
    /// `other` entered / left a trigger area (this object's or the other's).
    virtual void zoneEnter(SceneObject other) { (void)other; }
    virtual void zoneExit(SceneObject other) { (void)other; }

    SceneObject object() const { return self_; }
    Game& game() const { return *game_; }
    const BehaviourType& type() const { return *type_; }
    bool isEnabled() const { return enabled_; }
    /// Enables or disables this behaviour (the enabled/disabled hooks run at once).
    void setEnabled(bool on);
    bool hasBegun() const { return begun_; }
    /// Inside a contact or zone hook: which box of the other object (index in its box list)
    /// takes part in the contact being reported; -1 outside those hooks.
    int otherBox() const;

    // Services, for brevity in the rules.
    const Time& time() const;
    /// Scaled frame time (the fixed step inside physicsTick and contact hooks).
    float deltaTime() const;
    /// Scaled seconds since the game started.
    double clock() const;
    float timeScale() const;
    void setTimeScale(float s);
    const Input& input() const;
    Random& random() const;
    PlainPrefs plainPrefs() const;
    SecurePrefs securePrefs() const;
    void log(std::string_view line) const;
    /// Class-wide state of type S for this game instance.
    template <class S> S& shared() const;
    /// Starts a timed sequence owned by this behaviour's object.
    void start(Sequence s);
    /// Awaitable: `co_await wait(2)` resumes 2 scaled seconds from now.
    Wait wait(double seconds) const;
    /// Requests removal of `o` (and its children) after `seconds` of scaled time; a pending
    /// removal is never postponed. 0 removes at the end of this frame.
    void remove(SceneObject o, double seconds = 0) const;
    /// Spawns a copy of `source` (template or object) at a world position and rotation.
    SceneObject spawn(SceneObject source, vec3 position, quat rotation) const;
    void loadScene(std::string_view name) const;
    /// Announces that something happened here, with this behaviour's object as the subject;
    /// the frontends and the autopilot read it after the frame (Game::events).
    void announce(GameEvent::Kind kind, SceneObject other = {}, int32_t value = 0) const;

  private:
    friend class Lifecycle; // keeps the hook state below
    Game* game_ = nullptr;
    ObjectData* data_ = nullptr;
    SceneObject self_;
    const BehaviourType* type_ = nullptr;
    bool enabled_ = true;
    bool begun_ = false;
    bool liveEnabled_ = false;        // enabled() has run and disabled() not since
    uint32_t orderSlot_ = UINT32_MAX; // place in the game's scene-order list of live behaviours
};

template <class T> bool Registry::declaresContacts() {
    return declares(&T::hitBegin) || declares(&T::hitEnd);
}
template <class T> bool Registry::declaresZones() {
    return declares(&T::zoneEnter) || declares(&T::zoneExit);
}

template <class T> std::vector<std::string> Registry::declaredHooks() {
    constexpr std::array<bool, 11> overridden{
        declares(&T::created),     declares(&T::enabled),  declares(&T::disabled),
        declares(&T::begin),       declares(&T::tick),     declares(&T::lateTick),
        declares(&T::physicsTick), declares(&T::hitBegin), declares(&T::hitEnd),
        declares(&T::zoneEnter),   declares(&T::zoneExit)};
    static constexpr std::array<const char*, 11> names{
        "created",     "enabled",  "disabled", "begin",     "tick",    "lateTick",
        "physicsTick", "hitBegin", "hitEnd",   "zoneEnter", "zoneExit"};
    std::vector<std::string> h;
    // Made at its size: a start lists the hooks of every type.
    h.reserve(static_cast<size_t>(std::count(overridden.begin(), overridden.end(), true)));
    for (size_t i = 0; i < overridden.size(); ++i)
        if (overridden[i]) h.emplace_back(names[i]);
    return h;
}

template <class T> T* SceneObject::get() const {
    ObjectData* d = data();
    if (!d) return nullptr;
    for (auto& b : d->behaviours)
        if (auto* t = dynamic_cast<T*>(b.get())) return t;
    return nullptr;
}

} // namespace lr
