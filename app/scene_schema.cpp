/*
 * Builds one JSON Schema out of the vocabulary's key tables and the registry's behaviour types.
 * sceneSchema fills `$defs` first, then lays the schema of the top-level keys over the root. A key
 * goes through keySchema, which chooses by shape; a behaviour field goes through fieldSchema,
 * which chooses by kind and reads its default out of a freshly created behaviour. Nested parts
 * point at each other by `$ref`, so a name given to ref() must be a key of `$defs`. The JSON type
 * keeps insertion order, so the order of the assignments is the order of the written text.
 */
#include "app/scene_schema.h"

#include <string>
#include <vector>

#include "app/component_reference.h"
#include "host/behaviour.h"
#include "host/registry.h"
#include "host/scene_vocabulary.h"

namespace lr {

namespace {

using ojson = nlohmann::ordered_json;

/// The address of a definition of the schema.
ojson ref(const std::string& name) { return {{"$ref", "#/$defs/" + name}}; }

// Only the lower bound can be exclusive. With lo 0, hi 1 and aboveLo set, 0 is refused and 1 is
// accepted.
ojson numberSchema(Range r) {
    ojson s = {{"type", r.whole ? "integer" : "number"}};
    s[r.aboveLo ? "exclusiveMinimum" : "minimum"] = r.lo;
    s["maximum"] = r.hi;
    return s;
}

// A count of 0 means no limit and leaves its keyword out: (items, 2, 3) takes two or three
// entries, (items) takes any number, even none.
ojson listOf(ojson items, size_t minItems = 0, size_t maxItems = 0) {
    ojson s = {{"type", "array"}};
    if (minItems) s["minItems"] = minItems;
    if (maxItems) s["maxItems"] = maxItems;
    s["items"] = std::move(items);
    return s;
}

// Checks only that the three texts are there; whether the target or the behaviour exists is beyond
// a schema.
ojson bindingSchema() {
    ojson text = {{"type", "string"}};
    return {{"type", "object"},
            {"required", {"target", "behaviour", "op"}},
            {"properties", {{"target", text}, {"behaviour", text}, {"op", text}}},
            {"additionalProperties", false}};
}

std::string described(const std::string& meaning, const std::string& unit) {
    return unit.empty() ? meaning : meaning + " (" + unit + ")";
}

// Each case assigns `s` as a whole, so whatever holds for all shapes (description, default) has to
// be added after the switch.
ojson keySchema(const KeyInfo& k) {
    const SceneVocabulary& words = sceneVocabulary();
    ojson s;
    switch (k.shape) {
    case ValueShape::Flag:
        s = {{"type", "boolean"}};
        break;
    case ValueShape::Number:
        s = numberSchema(k.range);
        break;
    case ValueShape::Text:
    case ValueShape::Path:
        s = {{"type", "string"}};
        // A text a scene must give must say something (the scene's name).
        if (k.required && k.shape == ValueShape::Text) s["minLength"] = 1;
        break;
    case ValueShape::Name:
        // The pattern alone would let the empty text through, hence the minimum length. "Lane 1"
        // passes, "a/b" does not.
        s = {{"type", "string"}, {"minLength", 1}, {"pattern", "^[^/]*$"}};
        break;
    case ValueShape::Choice:
        s = {{"enum", k.choices}};
        break;
    case ValueShape::Numbers: {
        ojson number = numberSchema(k.range);
        s = listOf(number, k.minCount, k.maxCount);
        if (k.oneNumberToo) {
            // One number or a list: each keyword applies to the values of its own type.
            s["type"] = {"number", "array"};
            s["minimum"] = number["minimum"];
            s["maximum"] = number["maximum"];
        }
        if (k.nonZeroAcross) {
            ojson nonZero = {{"not", {{"const", 0}}}};
            s["prefixItems"] = {nonZero, nonZero};
            // The list keywords say nothing about a bare number, so a single 0 needs its own ban.
            if (k.oneNumberToo) s["not"] = {{"const", 0}};
        }
        break;
    }
    case ValueShape::Bindings:
        s = listOf(bindingSchema());
        break;
    case ValueShape::Component:
        s = ref(k.component);
        break;
    case ValueShape::ComponentList:
        s = listOf(ref(k.component));
        break;
    case ValueShape::Behaviours:
        s = listOf(ref("behaviour"));
        break;
    case ValueShape::Objects:
        s = listOf(ref("object"));
        break;
    case ValueShape::Templates:
        // The names of the templates are free, so the schema applies to the values under them
        // instead of listing keys.
        s = {{"type", "object"}, {"additionalProperties", ref("templateRoot")}};
        break;
    case ValueShape::Anything:
        s = ojson::object();
        break;
    }
    std::string meaning = k.meaning;
    // A component key without a meaning of its own borrows the text of its component type.
    if (meaning.empty() && k.shape == ValueShape::Component)
        if (const ComponentType* c = words.component(k.component)) meaning = c->about;
    // For a component this stands beside `$ref`, which draft 2020-12 allows: the reference still
    // applies.
    s["description"] = described(meaning, k.unit) + " — " + valueText(k);
    // Only null counts as "no default"; false, 0 and an empty text are written. The value passes
    // through its text to become the ordered JSON type.
    if (!k.defaultValue.is_null()) s["default"] = ojson::parse(k.defaultValue.dump());
    return s;
}

/// An object of `keys`, each with its schema, nothing else allowed.
ojson keysSchema(const std::vector<KeyInfo>& keys, const std::string& about) {
    ojson s = {{"type", "object"}};
    if (!about.empty()) s["description"] = about;
    ojson properties = ojson::object();
    std::vector<std::string> required;
    for (const KeyInfo& k : keys) {
        properties[k.key] = keySchema(k);
        if (k.required) required.push_back(k.key);
    }
    if (!required.empty()) s["required"] = required;
    s["properties"] = std::move(properties);
    // This keyword sees only the `properties` beside it, so a key missing from `keys` is refused
    // even if another part of the schema names it.
    s["additionalProperties"] = false;
    return s;
}

// Takes the JSON the vocabulary makes of a float, so that defaults here are written by that same
// rule, and parses its text into the ordered type.
ojson written(float v) { return ojson::parse(vocabulary_detail::written(v).dump()); }
ojson colour(const vec4& c) { return {written(c.r), written(c.g), written(c.b), written(c.a)}; }

/// The schema of one behaviour field, with the value a new behaviour starts with.
ojson fieldSchema(const FieldInfo& f, Behaviour& fresh) {
    const ojson number = numberSchema(kFloatRange);
    // Alpha may be left out: [1, 0.5, 0] and [1, 0.5, 0, 1] both pass. Defaults are written with
    // all four numbers.
    const ojson colourSchema = listOf(numberSchema(kUnitRange), 3, 4);
    ojson s;
    // An untyped pointer to the field inside `fresh`. The kind alone tells what it points to, so
    // each cast below must match the type the field was registered with.
    void* p = f.access(fresh);
    switch (f.kind) {
    case FieldKind::Bool:
        s = {{"type", "boolean"}, {"default", *static_cast<bool*>(p)}};
        break;
    case FieldKind::Int:
        s = numberSchema(kIntRange);
        s["default"] = *static_cast<int32_t*>(p);
        break;
    case FieldKind::Float:
        s = number;
        s["default"] = written(*static_cast<float*>(p));
        break;
    case FieldKind::String:
        s = {{"type", "string"}, {"default", *static_cast<std::string*>(p)}};
        break;
    case FieldKind::Vec2: {
        auto& v = *static_cast<vec2*>(p);
        s = listOf(number, 2, 2);
        s["default"] = {written(v.x), written(v.y)};
        break;
    }
    case FieldKind::Vec3: {
        auto& v = *static_cast<vec3*>(p);
        // Two numbers are enough for a scene, though the default is written with three.
        s = listOf(number, 2, 3);
        s["default"] = {written(v.x), written(v.y), written(v.z)};
        break;
    }
    case FieldKind::Colour:
        s = colourSchema;
        s["default"] = colour(*static_cast<vec4*>(p));
        break;
    case FieldKind::Object:
        // The default is a plain null and is not read from the fresh behaviour; the list of
        // objects below likewise starts empty.
        s = {{"type", {"string", "null"}}, {"default", nullptr}};
        break;
    case FieldKind::ObjectList:
        s = listOf({{"type", "string"}});
        s["default"] = ojson::array();
        break;
    case FieldKind::ColourList: {
        s = listOf(colourSchema);
        ojson d = ojson::array();
        for (auto& c : *static_cast<std::vector<vec4>*>(p))
            d.push_back(colour(c));
        s["default"] = d;
        break;
    }
    case FieldKind::FloatList: {
        s = listOf(number);
        ojson d = ojson::array();
        for (float v : *static_cast<std::vector<float>*>(p))
            d.push_back(written(v));
        s["default"] = d;
        break;
    }
    }
    s["description"] =
        described(std::string(f.meaning), std::string(f.unit)) + " — " + fieldKindName(f.kind);
    return s;
}

/// A behaviour of one type: its fields and nothing else.
ojson behaviourTypeSchema(const BehaviourType& t) {
    // One instance serves all fields and must outlive the loop, since fieldSchema reads the
    // defaults through pointers into it.
    auto fresh = t.create();
    // `type` is listed again, although behaviourSchema has it too, because the ban on other keys
    // below sees only this list. `comment` has no type, so any value passes. A field named like
    // one of these three would replace its entry.
    ojson properties = {
        {"type", {{"const", t.name}}},
        {"enabled", {{"type", "boolean"}, {"default", true}, {"description", "false: no hooks"}}},
        {"comment", {{"description", "ignored"}}}};
    for (const FieldInfo& f : t.fields)
        properties[f.name] = fieldSchema(f, *fresh);
    return {{"description", t.doc.about},
            {"properties", std::move(properties)},
            {"additionalProperties", false}};
}

// Each type adds an if/then pair, and a pair whose `if` fails demands nothing, so a behaviour is
// held only to the fields of its own type. A type unknown to the registry would slip past every
// pair; the enum refuses it. A missing `type` would satisfy every `if`, but `required` already
// refuses that.
ojson behaviourSchema(const Registry& registry) {
    std::vector<std::string> names;
    ojson cases = ojson::array();
    for (auto& t : registry.types()) {
        names.push_back(t->name);
        cases.push_back({{"if", {{"properties", {{"type", {{"const", t->name}}}}}}},
                         {"then", behaviourTypeSchema(*t)}});
    }
    return {{"type", "object"},
            {"description", "a behaviour: its type, whether it starts enabled, its fields"},
            {"required", {"type"}},
            {"properties", {{"type", {{"enum", names}}}}},
            {"allOf", std::move(cases)}};
}

} // namespace

ojson sceneSchema(const Registry& registry) {
    const SceneVocabulary& words = sceneVocabulary();
    ojson defs = ojson::object();
    ojson object = keysSchema(words.objectKeys, "an object of the scene");
    // Replaces whatever list the table's own flags gave. The template root below is built from the
    // same table and keeps the table's list, which is the only difference besides the description.
    object["required"] = {"name"};
    defs["object"] = object;
    defs["templateRoot"] =
        keysSchema(words.objectKeys, "a template: an object whose name may be left out");
    defs["behaviour"] = behaviourSchema(registry);
    defs["settings"] = keysSchema(words.settings.keys, words.settings.about);
    // Components share one set of names with the four definitions above; a component with one of
    // those keys would replace it.
    for (const ComponentType& c : words.components)
        defs[c.key] = keysSchema(c.keys, c.about);
    ojson s = {{"$schema", "https://json-schema.org/draft/2020-12/schema"},
               {"title", "lanerush scene"},
               {"description",
                "A scene file of lanerush (docs/scenes.md). Generated by `lanerush behaviours "
                "--json-schema`; `lanerush check` says more than the schema can."}};
    // The description is left empty on purpose: the loop copies every entry onto the root, and a
    // description here would overwrite the one just set.
    ojson top = keysSchema(words.sceneKeys, "");
    for (auto& [k, v] : top.items())
        s[k] = v;
    s["$defs"] = std::move(defs);
    return s;
}

void writeSceneSchema(const Registry& registry, std::ostream& out) {
    // dump throws on text that is not valid UTF-8, and it runs before anything reaches the stream.
    out << sceneSchema(registry).dump(2) << "\n";
}

} // namespace lr
