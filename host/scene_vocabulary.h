#pragma once
// The scene file's own words beside the behaviours: the keys of a scene, of its settings and of
// an object, and every component an object may carry (sprite, label, image, button, follow,
// camera, sound, body, box). Each key is declared once, in scene_vocabulary.cpp, with its
// member, default, range and meaning, as behaviours declare their fields. The loader checks and
// builds from these tables; the component reference (docs/components.md) and the scene schema
// (docs/scene.schema.json) are written from them.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/math.h"
#include "host/object.h"
#include "host/scene_defaults.h"
#include "host/scene_description.h"

namespace lr {

/// The numbers a value may take.
struct Range {
    double lo, hi;
    bool whole = false;
    bool aboveLo = false; ///< lo itself is outside
};
// The largest magnitude that still rounds to a finite float (FLT_MAX and the doubles that round
// to it, as the float's own text 3.4028235e38 does); a larger one would become infinite.
inline constexpr double kFloatMax = 0x1.fffffefffffffp+127;
inline constexpr Range kFloatRange{-kFloatMax, kFloatMax};
inline constexpr Range kIntRange{-2147483648.0, 2147483647.0, true};
inline constexpr Range kWorldRange{-1e6, 1e6}; ///< positions and offsets, world or canvas units
inline constexpr Range kSizeRange{0, 1e6};     ///< sizes of sprites, labels and images
/// A box of no width or height is no area at all: the physics cannot make a shape of it.
inline constexpr Range kBoxSizeRange{0, 1e6, false, true};
inline constexpr Range kUnitRange{0, 1};       ///< colour components and volumes
inline constexpr Range kScaleRange{-1e4, 1e4}; ///< a negative scale mirrors
inline constexpr Range kDegreesRange{-1e6, 1e6};
inline constexpr Range kOrderRange{-10000, 10000, true};
inline constexpr Range kFontSizeRange{1, 1000};
inline constexpr Range kCameraSizeRange{0.01, 1e6};
inline constexpr Range kGravityRange{-1000, 1000};
inline constexpr Range kGravityScaleRange{-1000, 1000};
inline constexpr Range kDampingRange{0, 1000};
inline constexpr Range kMassRange{0.001, 1e6};
inline constexpr Range kFixedStepRange{0.001, 1};
inline constexpr Range kAxisValueRange{-1, 1}; ///< an input axis reads from -1 to 1

/// `v` is a number in `r`.
bool inRange(const nlohmann::json& v, Range r);
/// A number, or every number of a list, lies in `r`.
bool allInRange(const nlohmann::json& v, Range r);
/// A list of `minN` to `maxN` numbers.
bool isNumberList(const nlohmann::json& v, size_t minN, size_t maxN);
/// An object's position or scale: a list of two or three numbers (a lone number too, for the
/// scale), the z left out keeping `fallback`.
vec3 readVec3(const nlohmann::json& j, vec3 fallback);
/// "from 0 to 1", "above 0 up to 1000000".
std::string rangeText(Range r);
/// "a number from 0.01 to 1000000", "a whole number from -10000 to 10000".
std::string numberText(Range r);

/// How a key's value is written in a scene.
enum class ValueShape {
    Flag,          ///< true or false
    Number,        ///< one number in the key's range
    Text,          ///< a JSON string
    Name,          ///< a non-empty text without "/"
    Choice,        ///< one of the key's choices
    Numbers,       ///< a list of numbers in the key's range (or one number, where it says so)
    Path,          ///< the path of an object of the scene
    Bindings,      ///< a list of { "target": PATH, "behaviour": TYPE, "op": OPERATION }
    Component,     ///< an object of the component named by the key
    ComponentList, ///< a list of objects of the component `component`
    Behaviours,    ///< a list of behaviours
    Objects,       ///< a list of objects
    Templates,     ///< an object of name: object
    Anything       ///< any value (a comment)
};

/// One key of a scene, of its settings, of an object or of a component.
struct KeyInfo {
    std::string key;
    ValueShape shape = ValueShape::Anything;
    std::string meaning; ///< what the key does in the game, for the reference and the schema
    std::string unit;    ///< "world units", "seconds", …; empty when it has none
    Range range = kFloatRange;
    size_t minCount = 0, maxCount = 0; ///< Numbers: how many
    bool oneNumberToo = false;         ///< Numbers: a lone number may stand for the list
    std::vector<std::string> choices;  ///< Choice
    std::string component;             ///< Component and ComponentList: which one
    bool required = false;
    bool nonZeroAcross = false;  ///< Numbers: x and y (or the lone number) must not be 0
    nlohmann::json defaultValue; ///< what a scene that leaves the key out gets; null for none
    std::string shapeText;       ///< how the messages and the reference say the shape
    /// Sets the member from a value that fits the key (the component, or the object's
    /// description).
    std::function<void(void*, const nlohmann::json&)> read;

    /// `v` has the key's shape and, for numbers, lies in its range.
    bool fits(const nlohmann::json& v) const { return fitsShape(v) && fitsRange(v); }
    bool fitsShape(const nlohmann::json& v) const;
    bool fitsRange(const nlohmann::json& v) const;
};

/// One component: its key in an object and the keys it takes.
struct ComponentType {
    std::string key;
    std::string about;
    std::vector<KeyInfo> keys;
    /// Reads the component from a JSON object, each key that fits it (the others keep their
    /// defaults), and puts it on the object's description.
    std::function<void(const nlohmann::json&, ObjectDesc&)> build;
    const KeyInfo* find(std::string_view k) const;
};

/// What a scene's "settings" may change.
struct SceneSettings {
    vec2 gravity = kDefaultGravity;
    float fixedStep = kDefaultFixedStep;
};

/// Every word a scene file may hold outside the behaviours.
struct SceneVocabulary {
    std::vector<KeyInfo> sceneKeys;
    ComponentType settings;
    std::vector<KeyInfo> objectKeys;
    std::vector<ComponentType> components;
    const KeyInfo* sceneKey(std::string_view k) const;
    const KeyInfo* objectKey(std::string_view k) const;
    const ComponentType* component(std::string_view k) const;
};

/// The tables, built once.
const SceneVocabulary& sceneVocabulary();

namespace vocabulary_detail {
/// The float as a scene writes it: 0.02f reads 0.02, not 0.019999999552965164, and 1.0f reads 1.
nlohmann::json written(float v);
template <class M> nlohmann::json toJson(const M& v) {
    if constexpr (std::is_same_v<M, vec2>)
        return nlohmann::json::array({written(v.x), written(v.y)});
    else if constexpr (std::is_same_v<M, vec4>)
        return nlohmann::json::array({written(v.x), written(v.y), written(v.z), written(v.w)});
    else if constexpr (std::is_same_v<M, float>)
        return written(v);
    else
        return v;
}
template <class M> M fromJson(const nlohmann::json& j) {
    if constexpr (std::is_same_v<M, vec2>) {
        return {j[0].get<float>(), j[1].get<float>()};
    } else if constexpr (std::is_same_v<M, vec4>) {
        // An alpha left out is full.
        vec4 c{1, 1, 1, 1};
        for (size_t i = 0; i < j.size() && i < 4; ++i)
            c[static_cast<int>(i)] = j[i].get<float>();
        return c;
    } else {
        return j.get<M>();
    }
}
} // namespace vocabulary_detail

/// Declares the keys of a component (or of the settings) by member pointer, as TypeBuilder does
/// for a behaviour's fields: the shape comes from the member's type, the default from a
/// component made fresh.
template <class C> class ComponentBuilder {
  public:
    explicit ComponentBuilder(ComponentType& t) : t_(t) {}

    /// A key of a plain member: bool (true or false), float and int32 (a number in `range`),
    /// text, vec2 ([x, y] in `range`) or colour ([r, g, b] or [r, g, b, a] from 0 to 1).
    template <class M>
    ComponentBuilder& key(std::string name, M C::*member, std::string meaning, Range range = {},
                          std::string unit = {}) {
        KeyInfo k;
        k.key = std::move(name);
        k.meaning = std::move(meaning);
        k.unit = std::move(unit);
        if constexpr (std::is_same_v<M, bool>) {
            k.shape = ValueShape::Flag;
        } else if constexpr (std::is_same_v<M, float>) {
            k.shape = ValueShape::Number;
            k.range = range;
        } else if constexpr (std::is_same_v<M, int32_t>) {
            k.shape = ValueShape::Number;
            k.range = range;
        } else if constexpr (std::is_same_v<M, std::string>) {
            k.shape = ValueShape::Text;
        } else if constexpr (std::is_same_v<M, vec2>) {
            k.shape = ValueShape::Numbers;
            k.minCount = k.maxCount = 2;
            k.range = range;
        } else {
            static_assert(std::is_same_v<M, vec4>, "a component key of a kind scenes cannot write");
            k.shape = ValueShape::Numbers;
            k.minCount = 3;
            k.maxCount = 4;
            k.range = kUnitRange;
        }
        k.defaultValue = vocabulary_detail::toJson(C{}.*member);
        k.read = [member](void* c, const nlohmann::json& v) {
            static_cast<C*>(c)->*member = vocabulary_detail::fromJson<M>(v);
        };
        return add(std::move(k));
    }
    /// A key whose text is one of `choices`, each standing for a value of the member.
    template <class M>
    ComponentBuilder& choice(std::string name, M C::*member,
                             std::vector<std::pair<std::string, M>> choices, std::string meaning) {
        KeyInfo k;
        k.key = std::move(name);
        k.shape = ValueShape::Choice;
        k.meaning = std::move(meaning);
        const M fresh = C{}.*member;
        for (auto& [text, value] : choices) {
            k.choices.push_back(text);
            if (value == fresh) k.defaultValue = text;
        }
        k.read = [member, choices](void* c, const nlohmann::json& v) {
            for (auto& [text, value] : choices)
                if (v == text) static_cast<C*>(c)->*member = value;
        };
        return add(std::move(k));
    }
    /// A key that names another object of the scene by path; the scene must give it.
    ComponentBuilder& path(std::string name, std::string C::*member, std::string meaning) {
        KeyInfo k;
        k.key = std::move(name);
        k.shape = ValueShape::Path;
        k.meaning = std::move(meaning);
        k.required = true;
        k.read = [member](void* c, const nlohmann::json& v) {
            static_cast<C*>(c)->*member = v.get<std::string>();
        };
        return add(std::move(k));
    }
    /// The operations a button calls when pressed.
    ComponentBuilder& bindings(std::string name, std::vector<ButtonBinding> C::*member,
                               std::string meaning) {
        KeyInfo k;
        k.key = std::move(name);
        k.shape = ValueShape::Bindings;
        k.meaning = std::move(meaning);
        k.defaultValue = nlohmann::json::array();
        k.read = [member](void* c, const nlohmann::json& v) {
            // Entries without the three texts are the check's problems; the reading of a scene
            // refused for them skips them.
            auto text = [](const nlohmann::json& p, const char* key) {
                return p.contains(key) && p[key].is_string();
            };
            for (auto& p : v)
                if (p.is_object() && text(p, "target") && text(p, "behaviour") && text(p, "op"))
                    (static_cast<C*>(c)->*member).push_back({p["target"], p["behaviour"], p["op"]});
        };
        return add(std::move(k));
    }

  private:
    ComponentBuilder& add(KeyInfo k) {
        t_.keys.push_back(std::move(k));
        return *this;
    }
    ComponentType& t_;
};

/// A component type whose keys `describe` declares, built onto an object by `place`.
template <class C, class Describe, class Place>
ComponentType makeComponent(std::string key, std::string about, Describe describe, Place place) {
    ComponentType t;
    t.key = std::move(key);
    t.about = std::move(about);
    ComponentBuilder<C> b(t);
    describe(b);
    t.build = [keys = t.keys, place](const nlohmann::json& v, ObjectDesc& d) {
        C c{};
        for (const KeyInfo& k : keys)
            if (v.contains(k.key) && k.fits(v[k.key])) k.read(&c, v[k.key]);
        place(d, std::move(c));
    };
    return t;
}

} // namespace lr
