#pragma once
// The behaviour registry: every behaviour declares once its name, factory, designer fields
// (name, member, default) and public operations. The scene loader, `lanerush behaviours`,
// `lanerush check`, the state dump and the tests all read that one list.
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/guarded.h"
#include "host/math.h"
#include "host/object.h"

namespace lr {

class Behaviour;
class Game;

enum class FieldKind { Bool, Int, Float, String, Vec2, Vec3, Colour, Object, ObjectList, ColourList, FloatList };
const char* fieldKindName(FieldKind k);

template <class M> constexpr FieldKind fieldKindOf();
template <> constexpr FieldKind fieldKindOf<bool>() { return FieldKind::Bool; }
template <> constexpr FieldKind fieldKindOf<int32_t>() { return FieldKind::Int; }
template <> constexpr FieldKind fieldKindOf<float>() { return FieldKind::Float; }
template <> constexpr FieldKind fieldKindOf<std::string>() { return FieldKind::String; }
template <> constexpr FieldKind fieldKindOf<vec2>() { return FieldKind::Vec2; }
template <> constexpr FieldKind fieldKindOf<vec3>() { return FieldKind::Vec3; }
template <> constexpr FieldKind fieldKindOf<vec4>() { return FieldKind::Colour; }
template <> constexpr FieldKind fieldKindOf<SceneObject>() { return FieldKind::Object; }
template <> constexpr FieldKind fieldKindOf<std::vector<SceneObject>>() { return FieldKind::ObjectList; }
template <> constexpr FieldKind fieldKindOf<std::vector<vec4>>() { return FieldKind::ColourList; }
template <> constexpr FieldKind fieldKindOf<std::vector<float>>() { return FieldKind::FloatList; }

/// One designer field: its name, kind and how to reach it in an instance.
struct FieldInfo {
    std::string name;
    FieldKind kind;
    std::function<void*(Behaviour&)> access;
};

/// One public parameterless operation (button target, message receiver).
struct OperationInfo {
    std::string name;
    std::function<void(Behaviour&)> call;
};

/// A list field whose rule reads entries up to `count` - 1 (a spawner drawing its template
/// index in [0, count)): a scene that gives it fewer is worth a `lanerush check` problem.
struct ListMinimum {
    std::string field;
    size_t count;
};

struct BehaviourType {
    std::string name;
    std::function<std::unique_ptr<Behaviour>()> create;
    std::function<std::unique_ptr<Behaviour>(const Behaviour&)> clone;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    bool listensContacts = false; // declares hitBegin or hitEnd
    bool listensZones = false;    // declares zoneEnter or zoneExit
    std::vector<ListMinimum> listMinimums; // declared with TypeBuilder::atLeast
    const FieldInfo* field(std::string_view n) const;
    const OperationInfo* operation(std::string_view n) const;
};

/// Declares a behaviour's fields and operations; used by each behaviour's static describe().
template <class T> class TypeBuilder {
  public:
    explicit TypeBuilder(BehaviourType& t) : t_(t) {}
    template <class M> TypeBuilder& field(std::string name, M T::*member) {
        t_.fields.push_back({std::move(name), fieldKindOf<M>(), [member](Behaviour& b) -> void* {
                                 return &(static_cast<T&>(b).*member);
                             }});
        return *this;
    }
    /// A field reached through a callable `T& -> M&` rather than a member pointer: numbered
    /// families of fields kept in an array (`levels1` … `levels105` as elements of one array).
    template <class F> TypeBuilder& fieldAt(std::string name, F access) {
        using M = std::remove_cvref_t<decltype(access(std::declval<T&>()))>;
        t_.fields.push_back({std::move(name), fieldKindOf<M>(), [access](Behaviour& b) -> void* {
                                 return &access(static_cast<T&>(b));
                             }});
        return *this;
    }
    TypeBuilder& op(std::string name, void (T::*fn)()) {
        t_.operations.push_back(
            {std::move(name), [fn](Behaviour& b) { (static_cast<T&>(b).*fn)(); }});
        return *this;
    }
    /// An operation given as any callable taking the behaviour (families use it for page1..page9).
    template <class F> TypeBuilder& opFn(std::string name, F fn) {
        t_.operations.push_back(
            {std::move(name), [fn](Behaviour& b) { fn(static_cast<T&>(b)); }});
        return *this;
    }
    /// The list field `name` should hold at least `count` entries (see ListMinimum). The rule
    /// itself must still cope with a shorter list: this only lets the scene checks say so.
    TypeBuilder& atLeast(std::string name, size_t count) {
        t_.listMinimums.push_back({std::move(name), count});
        return *this;
    }

  private:
    BehaviourType& t_;
};

/// Class-wide state of a behaviour type, one copy per game instance. A state type declares
/// `static constexpr const char* stateName` ("UIManager") and `static void describe(StateFields<T>&)`.
struct StateField {
    std::string name;
    std::function<nlohmann::json(const void*)> get;
    std::function<bool(void*, const nlohmann::json&)> set;
};
template <class T> class StateFields {
  public:
    explicit StateFields(std::vector<StateField>& out) : out_(out) {}
    template <class M> StateFields& field(std::string name, M T::*member) {
        out_.push_back({std::move(name),
                        [member](const void* s) -> nlohmann::json {
                            const auto& v = static_cast<const T*>(s)->*member;
                            if constexpr (std::is_same_v<M, GuardedInt>) return v.get();
                            else return v;
                        },
                        [member](void* s, const nlohmann::json& j) -> bool {
                            auto& v = static_cast<T*>(s)->*member;
                            // A number outside the field's range is refused: converting it
                            // would be undefined.
                            if constexpr (std::is_arithmetic_v<M> && !std::is_same_v<M, bool>) {
                                if (!j.is_number()) return false;
                                const double d = j.get<double>();
                                if (!(d >= static_cast<double>(std::numeric_limits<M>::lowest()) &&
                                      d <= static_cast<double>(std::numeric_limits<M>::max())))
                                    return false;
                            } else if constexpr (std::is_same_v<M, GuardedInt>) {
                                if (!j.is_number()) return false;
                                const double d = j.get<double>();
                                if (!(d >= INT32_MIN && d <= INT32_MAX)) return false;
                            }
                            try {
                                if constexpr (std::is_same_v<M, GuardedInt>) v.set(j.get<int32_t>());
                                else if constexpr (std::is_same_v<M, bool>) {
                                    if (!j.is_boolean()) return false;
                                    v = j.get<bool>();
                                } else
                                    v = j.get<M>();
                            } catch (const std::exception&) {
                                return false;
                            }
                            return true;
                        }});
        return *this;
    }

  private:
    std::vector<StateField>& out_;
};

/// Process-wide numbering of state types (an id, not game state).
uint32_t nextStateTypeId();
template <class T> uint32_t stateTypeId() {
    static const uint32_t id = nextStateTypeId();
    return id;
}

template <class S> std::shared_ptr<void> makeState(Game& game) {
    auto s = std::make_shared<S>();
    if constexpr (requires(S& x, Game& g) { x.attach(g); }) s->attach(game);
    return std::static_pointer_cast<void>(s);
}

struct StateType {
    std::string name;
    uint32_t id;
    std::shared_ptr<void> (*create)(Game&);
    std::vector<StateField> fields;
};

class Registry {
  public:
    template <class T> void add(std::string name) {
        auto t = std::make_unique<BehaviourType>();
        t->name = std::move(name);
        t->create = [] { return std::make_unique<T>(); };
        t->clone = [](const Behaviour& b) { return std::make_unique<T>(static_cast<const T&>(b)); };
        TypeBuilder<T> builder(*t);
        T::describe(builder);
        t->listensContacts = declaresContacts<T>();
        t->listensZones = declaresZones<T>();
        byName_[t->name] = t.get();
        types_.push_back(std::move(t));
    }
    template <class S> void addState() {
        uint32_t id = stateTypeId<S>();
        if (statesById_.count(id)) return;
        auto st = std::make_unique<StateType>();
        st->name = S::stateName;
        st->id = id;
        st->create = &makeState<S>;
        StateFields<S> f(st->fields);
        S::describe(f);
        statesById_[id] = st.get();
        states_.push_back(std::move(st));
    }
    const BehaviourType* find(std::string_view name) const;
    const std::vector<std::unique_ptr<BehaviourType>>& types() const { return types_; }
    const std::vector<std::unique_ptr<StateType>>& states() const { return states_; }
    const StateType* state(uint32_t id) const;
    /// Progress keys that the game writes only as protected entries (never plainly): reads
    /// of them through SecurePrefs take no plain fallback.
    void addSecuredKey(std::string key) { securedKeys_.push_back(std::move(key)); }
    const std::vector<std::string>& securedKeys() const { return securedKeys_; }

  private:
    template <class T> static bool declaresContacts();
    template <class T> static bool declaresZones();
    std::vector<std::unique_ptr<BehaviourType>> types_;
    std::map<std::string, BehaviourType*, std::less<>> byName_;
    std::vector<std::unique_ptr<StateType>> states_;
    std::map<uint32_t, StateType*> statesById_;
    std::vector<std::string> securedKeys_;
};

} // namespace lr
