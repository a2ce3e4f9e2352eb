#pragma once
// The behaviour registry: every behaviour declares once its name, factory, designer fields
// (name, member, default) and public operations. The scene loader, `lanerush behaviours`,
// `lanerush check`, the state dump and the tests all read that one list.
#include <concepts>
#include <cstdint>
#include <deque>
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

enum class FieldKind {
    Bool,
    Int,
    Float,
    String,
    Vec2,
    Vec3,
    Colour,
    Object,
    ObjectList,
    ColourList,
    FloatList
};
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
template <> constexpr FieldKind fieldKindOf<std::vector<SceneObject>>() {
    return FieldKind::ObjectList;
}
template <> constexpr FieldKind fieldKindOf<std::vector<vec4>>() { return FieldKind::ColourList; }
template <> constexpr FieldKind fieldKindOf<std::vector<float>>() { return FieldKind::FloatList; }

/// One designer field: its name, kind and how to reach it in an instance, with what it means
/// to a level designer (the behaviour reference is generated from these words).
struct FieldInfo {
    std::string name;
    FieldKind kind;
    std::function<void*(Behaviour&)> access;
    // The words are the describe() functions' literals, or kept by the behaviour's type (see
    // Words): a start copies no literal.
    std::string_view meaning; ///< one phrase: what the field does in the game
    std::string_view unit;    ///< "seconds", "world units", "points", …; empty when it has none
};

/// One public parameterless operation (button target, message receiver).
struct OperationInfo {
    std::string name;
    std::function<void(Behaviour&)> call;
    std::string_view meaning; ///< what pressing a button bound to it does
};

/// The words of a field or an operation as its describe() gives them: a literal is kept as it
/// is (it lasts as long as the program), a text made there is kept by the behaviour's type.
struct Words {
    Words(const char* literal = "") : view(literal) {}
    Words(std::string made) : owned(std::move(made)), isOwned(true) {}
    std::string_view view;
    std::string owned;
    bool isOwned = false;
};

/// What the behaviour reference says about a behaviour beyond its fields: declared once in
/// its describe(), beside the fields.
struct BehaviourDoc {
    std::string about;                     ///< one or two sentences on what it does in the game
    std::vector<std::string> tags;         ///< tags of other objects it compares
    std::vector<std::string> sharedReads;  ///< class-wide fields it reads ("UIManager.score")
    std::vector<std::string> sharedWrites; ///< class-wide fields it writes
    std::vector<std::string> keysRead;     ///< stored keys it reads ("Highscore")
    std::vector<std::string> keysWritten;  ///< stored keys it writes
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
    size_t bytes = 0; // of one behaviour of the type
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    bool listensContacts = false; // declares hitBegin or hitEnd
    bool listensZones = false;    // declares zoneEnter or zoneExit
    // Declares tick / lateTick / physicsTick: the frame's walks visit only those that do.
    bool ticks = false, lateTicks = false, physicsTicks = false;
    std::vector<ListMinimum> listMinimums; // declared with TypeBuilder::atLeast
    std::vector<std::string> hooks;        // the hooks the behaviour's class overrides
    std::vector<std::string> sceneFields; // text fields that name a scene (TypeBuilder::namesScene)
    std::vector<std::string> pictureFields; // text fields that name a picture (namesPicture)
    std::vector<std::string> neededFields;  // object fields the rule cannot do without (needs)
    BehaviourDoc doc;
    std::deque<std::string> words; // the meanings made by describe() (not literals), in place
    const FieldInfo* field(std::string_view n) const;
    const OperationInfo* operation(std::string_view n) const;
};

/// Declares a behaviour's fields and operations; used by each behaviour's static describe().
template <class T> class TypeBuilder {
  public:
    explicit TypeBuilder(BehaviourType& t) : t_(t) {}
    /// A designer field by member pointer, with its meaning (and unit, if it has one) for the
    /// behaviour reference.
    template <class M>
    TypeBuilder& field(std::string name, M T::*member, Words meaning = {}, Words unit = {}) {
        t_.fields.push_back(
            {std::move(name), fieldKindOf<M>(),
             [member](Behaviour& b) -> void* { return &(static_cast<T&>(b).*member); },
             keep(std::move(meaning)), keep(std::move(unit))});
        return *this;
    }
    /// A field reached through a callable `T& -> M&` rather than a member pointer: numbered
    /// families of fields kept in an array (`levels1` … `levels105` as elements of one array).
    /// The reference shows a numbered family with one meaning as one row.
    template <class F>
    TypeBuilder& fieldAt(std::string name, F access, Words meaning = {}, Words unit = {}) {
        using M = std::remove_cvref_t<decltype(access(std::declval<T&>()))>;
        t_.fields.push_back(
            {std::move(name), fieldKindOf<M>(),
             [access](Behaviour& b) -> void* { return &access(static_cast<T&>(b)); },
             keep(std::move(meaning)), keep(std::move(unit))});
        return *this;
    }
    TypeBuilder& op(std::string name, void (T::*fn)(), Words meaning = {}) {
        t_.operations.push_back({std::move(name),
                                 [fn](Behaviour& b) { (static_cast<T&>(b).*fn)(); },
                                 keep(std::move(meaning))});
        return *this;
    }
    /// An operation given as any callable taking the behaviour (families use it for page1..page9).
    template <class F> TypeBuilder& opFn(std::string name, F fn, Words meaning = {}) {
        t_.operations.push_back({std::move(name), [fn](Behaviour& b) { fn(static_cast<T&>(b)); },
                                 keep(std::move(meaning))});
        return *this;
    }
    /// What the behaviour does in the game, in one or two sentences.
    TypeBuilder& about(std::string text) {
        t_.doc.about = std::move(text);
        return *this;
    }
    /// Tags of other objects that the behaviour's rules compare.
    TypeBuilder& tags(std::vector<std::string> names) {
        append(t_.doc.tags, std::move(names));
        return *this;
    }
    /// Class-wide fields ("UIManager.score") the behaviour reads / writes.
    TypeBuilder& readsShared(std::vector<std::string> names) {
        append(t_.doc.sharedReads, std::move(names));
        return *this;
    }
    TypeBuilder& writesShared(std::vector<std::string> names) {
        append(t_.doc.sharedWrites, std::move(names));
        return *this;
    }
    /// Keys of the preference stores the behaviour reads / writes.
    TypeBuilder& readsKeys(std::vector<std::string> names) {
        append(t_.doc.keysRead, std::move(names));
        return *this;
    }
    TypeBuilder& writesKeys(std::vector<std::string> names) {
        append(t_.doc.keysWritten, std::move(names));
        return *this;
    }
    /// The list field `name` should hold at least `count` entries (see ListMinimum). The rule
    /// itself must still cope with a shorter list: this only lets the scene checks say so.
    TypeBuilder& atLeast(std::string name, size_t count) {
        t_.listMinimums.push_back({std::move(name), count});
        return *this;
    }
    /// The text field `name` holds a scene name (a level key such as "level8"): `lanerush
    /// check` warns when no scene has that name.
    TypeBuilder& namesScene(std::string name) {
        t_.sceneFields.push_back(std::move(name));
        return *this;
    }
    /// The text field `name` holds a picture name (a PNG in art/): `lanerush check` warns when
    /// there is no such picture.
    TypeBuilder& namesPicture(std::string name) {
        t_.pictureFields.push_back(std::move(name));
        return *this;
    }
    /// The object field `name` must be set for the rule to work at all (the rule stops at the
    /// first one missing): `lanerush check` warns when it is empty.
    TypeBuilder& needs(std::string name) {
        t_.neededFields.push_back(std::move(name));
        return *this;
    }

  private:
    std::string_view keep(Words w) {
        if (!w.isOwned) return w.view;
        return t_.words.emplace_back(std::move(w.owned));
    }
    static void append(std::vector<std::string>& to, std::vector<std::string> names) {
        // Most lists are given once: the list made for the call is kept as it is.
        if (to.empty()) {
            to = std::move(names);
            return;
        }
        for (auto& n : names)
            to.push_back(std::move(n));
    }
    BehaviourType& t_;
};

/// Class-wide state of a behaviour type, one copy per game instance. A state type declares
/// `static constexpr const char* stateName` ("UIManager") and `static void
/// describe(StateFields<T>&)`.
struct StateField {
    std::string name;
    std::function<nlohmann::json(const void*)> get;
    std::function<bool(void*, const nlohmann::json&)> set;
};
/// A whole number kept behind get() and set(): a guarded score, the level's result state.
template <class M>
concept IntCell = requires(M& m, const M& c) {
    { c.get() } -> std::same_as<int32_t>;
    m.set(int32_t{});
};

template <class T> class StateFields {
  public:
    explicit StateFields(std::vector<StateField>& out) : out_(out) {}
    template <class M> StateFields& field(std::string name, M T::*member) {
        out_.push_back({std::move(name),
                        [member](const void* s) -> nlohmann::json {
                            const auto& v = static_cast<const T*>(s)->*member;
                            if constexpr (IntCell<M>)
                                return v.get();
                            else
                                return v;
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
                            } else if constexpr (IntCell<M>) {
                                if (!j.is_number()) return false;
                                const double d = j.get<double>();
                                if (!(d >= INT32_MIN && d <= INT32_MAX)) return false;
                            }
                            try {
                                if constexpr (IntCell<M>)
                                    v.set(j.get<int32_t>());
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
    if constexpr (requires(S & x, Game & g) { x.attach(g); }) s->attach(game);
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
        t->bytes = sizeof(T);
        TypeBuilder<T> builder(*t);
        T::describe(builder);
        t->listensContacts = declaresContacts<T>();
        t->listensZones = declaresZones<T>();
        t->hooks = declaredHooks<T>();
        t->ticks = declares(&T::tick);
        t->lateTicks = declares(&T::lateTick);
        t->physicsTicks = declares(&T::physicsTick);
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
    template <class T> static std::vector<std::string> declaredHooks();
    /// Whether a behaviour's class overrides the hook `&T::hook` names: the member is then the
    /// class's own, not one of the base's two hook shapes.
    template <class F> static constexpr bool declares(F) {
        return !std::is_same_v<F, void (Behaviour::*)()> &&
               !std::is_same_v<F, void (Behaviour::*)(SceneObject)>;
    }
    std::vector<std::unique_ptr<BehaviourType>> types_;
    std::map<std::string, BehaviourType*, std::less<>> byName_;
    std::vector<std::unique_ptr<StateType>> states_;
    std::map<uint32_t, StateType*> statesById_;
    std::vector<std::string> securedKeys_;
};

} // namespace lr
