#pragma once
// A scene file read once into typed descriptions: what the loader builds the objects from and
// what the designer tools (the lint, the contrast check) look at, so that no one but the reader
// walks the file's JSON. Each description keeps where it stands in the file.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "host/json_places.h"
#include "host/math.h"
#include "host/object.h"
#include "host/scene_defaults.h"

namespace lr {

struct BehaviourType;
struct FieldInfo;

/// One designer value as the scene gives it, of its field's kind: an object field holds the
/// path as written (or nothing for null), an object list its paths.
using FieldValue =
    std::variant<bool, int32_t, float, std::string, vec2, vec3, Colour, std::optional<std::string>,
                 std::vector<std::string>, std::vector<Colour>, std::vector<float>>;

/// A behaviour of an object: its type, whether it starts enabled and the values the scene sets.
struct BehaviourDesc {
    const BehaviourType* type = nullptr;
    std::optional<bool> enabled; ///< as the scene sets it, if it does
    std::vector<std::pair<const FieldInfo*, FieldValue>> values; ///< by field name
    JsonPointer at;
    /// The value the scene gives `field`, or null when it leaves the field at its default.
    const FieldValue* value(std::string_view field) const;
};

/// An object of the scene or a template, with the keys and components the scene gives it
/// (its boxes: `box`, then `boxes`).
struct ObjectDesc : ObjectComponents {
    std::string name; ///< as the object is called (a template root without one: its key)
    bool nameWritten = false;
    std::string path; ///< "Canvas/Panel", "@Car/Buzz"
    JsonPointer at;
    std::optional<std::string> tag;
    std::optional<bool> active;
    std::optional<bool> ui;
    std::optional<vec3> position;
    std::optional<quat> rotation;
    std::optional<vec3> scale;
    std::vector<BehaviourDesc> behaviours;
    std::vector<ObjectDesc> children;
};

/// A whole scene as read: everything the game builds, and where each part stood in the file.
struct ParsedScene {
    std::string name;
    std::string file;
    vec2 gravity = kDefaultGravity;
    float fixedStep = kDefaultFixedStep;
    std::vector<ObjectDesc> objects;   ///< in scene order
    std::vector<ObjectDesc> templates; ///< by name
};

} // namespace lr
