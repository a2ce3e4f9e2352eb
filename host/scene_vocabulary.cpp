/*
 * Builds the tables that say which keys a scene, its settings, its objects and their components
 * take, and holds the checks those tables rely on. Builder functions in the unnamed namespace fill
 * the lists once, and sceneVocabulary() hands the finished result out as const. A loader looks a
 * key up by name, tests a JSON value with fits, then lets the key's read function write it through
 * a void pointer. For a component, build does that loop on a fresh struct and places the result on
 * an ObjectDesc. Keys and components refer to each other by name alone, so the strings must agree.
 */
#include "host/scene_vocabulary.h"

#include <cmath>
#include <sstream>

#include "host/format.h"

namespace lr {

using nlohmann::json;

json vocabulary_detail::written(float v) {
    // Going through text drops the digits that widening a float to double would expose.
    const double d = std::stod(formatFloat(v));
    // Whole values become JSON integers, so 1 is written instead of 1.0. The 1e15 bound keeps the
    // cast well inside int64 and within the whole numbers a double holds exactly; larger values
    // stay doubles.
    if (std::floor(d) == d && std::fabs(d) < 1e15) return static_cast<int64_t>(d);
    return d;
}

bool inRange(const json& v, Range r) {
    // Must come before the get, which throws on a string or null. Booleans are not numbers here
    // either.
    if (!v.is_number()) return false;
    double d = v.get<double>();
    // The upper end is included in every range, the lower end unless aboveLo is set. With
    // kBoxSizeRange 0 fails and 0.5 passes; with kOrderRange 2.0 passes as whole and 2.5 fails.
    return (r.aboveLo ? d > r.lo : d >= r.lo) && d <= r.hi && (!r.whole || std::floor(d) == d);
}

// An empty list passes, since no element is out of range. The length of a list is judged by
// isNumberList, so a caller that cares about it needs both tests.
bool allInRange(const json& v, Range r) {
    if (!v.is_array()) return inRange(v, r);
    for (auto& e : v)
        if (!inRange(e, r)) return false;
    return true;
}

// Both counts are inclusive: a colour, with 3 and 4, takes three or four numbers. The values
// themselves are not compared with a range.
bool isNumberList(const json& v, size_t minN, size_t maxN) {
    if (!v.is_array() || v.size() < minN || v.size() > maxN) return false;
    for (auto& e : v)
        if (!e.is_number()) return false;
    return true;
}

std::string rangeText(Range r) {
    auto num = [](double d) {
        std::ostringstream ss;
        // A stream prints a double with six significant digits, so 1000000 would come out as
        // 1e+06. Whole values are therefore printed as integers, while 0.001 goes through the
        // stream unchanged.
        if (std::floor(d) == d && std::fabs(d) < 1e15)
            ss << static_cast<long long>(d);
        else
            ss << d;
        return ss.str();
    };
    return (r.aboveLo ? "above " + num(r.lo) + " up to " : "from " + num(r.lo) + " to ") +
           num(r.hi);
}

std::string numberText(Range r) {
    return std::string(r.whole ? "a whole number " : "a number ") + rangeText(r);
}

// Tests only the outer form of the value. For lists and objects of nested things it checks the
// container and not its elements, so whoever walks them has to check each one.
bool KeyInfo::fitsShape(const json& v) const {
    switch (shape) {
    case ValueShape::Flag:
        return v.is_boolean();
    case ValueShape::Number:
        return v.is_number();
    case ValueShape::Text:
    case ValueShape::Path:
        return v.is_string();
    case ValueShape::Name:
        // The slash is refused because it separates the names in an object path. Text and Path
        // accept an empty string; Name does not.
        return v.is_string() && !v.get<std::string>().empty() &&
               v.get<std::string>().find('/') == std::string::npos;
    case ValueShape::Choice:
        // Comparison is exact and case-sensitive, and a value that is not a string equals none of
        // the choices.
        for (auto& c : choices)
            if (v == c) return true;
        return false;
    case ValueShape::Numbers:
        // A lone number counts only where the key allows it, as rotation and scale do; otherwise
        // the value must be a list of the right length.
        return (oneNumberToo && v.is_number()) || isNumberList(v, minCount, maxCount);
    case ValueShape::Bindings:
    case ValueShape::ComponentList:
    case ValueShape::Behaviours:
    case ValueShape::Objects:
        return v.is_array();
    case ValueShape::Component:
    case ValueShape::Templates:
        return v.is_object();
    case ValueShape::Anything:
        return true;
    }
    // Each enumerator returns inside the switch, so a new ValueShape without a case would end here
    // and refuse its values.
    return false;
}

bool KeyInfo::fitsRange(const json& v) const {
    // Shapes without numbers pass, so that fits depends on their shape alone. The nonZeroAcross
    // flag is not consulted here: a scale of 0 still fits.
    if (shape != ValueShape::Number && shape != ValueShape::Numbers) return true;
    return allInRange(v, range);
}

// The pointer leads into the keys vector and stays valid only while that vector is unchanged. An
// unknown key gives null, which the caller must test for.
const KeyInfo* ComponentType::find(std::string_view k) const {
    for (auto& key : keys)
        if (key.key == k) return &key;
    return nullptr;
}

const KeyInfo* SceneVocabulary::sceneKey(std::string_view k) const {
    for (auto& key : sceneKeys)
        if (key.key == k) return &key;
    return nullptr;
}

const KeyInfo* SceneVocabulary::objectKey(std::string_view k) const {
    for (auto& key : objectKeys)
        if (key.key == k) return &key;
    return nullptr;
}

// Settings are kept in their own member, so asking for "settings" here gives null.
const ComponentType* SceneVocabulary::component(std::string_view k) const {
    for (auto& c : components)
        if (c.key == k) return &c;
    return nullptr;
}

vec3 readVec3(const json& j, vec3 fallback) {
    // One number fills all three axes, so a scale of 2 becomes (2, 2, 2) and the fallback is not
    // used.
    if (j.is_number()) {
        float v = j.get<float>();
        return {v, v, v};
    }
    vec3 r = fallback;
    // Elements past the third are ignored and missing ones keep the fallback: [2, 3] with a
    // fallback of 1 gives (2, 3, 1). Elements must already be known to be numbers, since get
    // throws on anything else.
    for (size_t i = 0; i < j.size() && i < 3; ++i)
        r[static_cast<int>(i)] = j[i].get<float>();
    return r;
}

namespace {

// Everything not passed in keeps its KeyInfo default: not required, a null default value and an
// empty read. Calling an empty read throws, so keys made here need one assigned before it is used.
KeyInfo shaped(std::string key, ValueShape shape, std::string meaning) {
    KeyInfo k;
    k.key = std::move(key);
    k.shape = shape;
    k.meaning = std::move(meaning);
    return k;
}

// None of these keys gets a read function; they describe and check the top level but cannot store
// a value by themselves.
std::vector<KeyInfo> sceneKeys() {
    std::vector<KeyInfo> keys;
    KeyInfo name = shaped("name", ValueShape::Text, "the scene's name, as the rules see it");
    name.required = true;
    name.shapeText = "a non-empty text";
    keys.push_back(std::move(name));
    keys.push_back(shaped("settings", ValueShape::Component,
                          "what the scene changes in the physics world and its clock"));
    // This name ties the key to the table made by settingsTable().
    keys.back().component = "settings";
    keys.push_back(shaped("objects", ValueShape::Objects,
                          "the top-level objects, in scene order; top-level names are unique"));
    keys.push_back(shaped("templates", ValueShape::Templates,
                          "objects that are never in play themselves; spawners copy them. The key "
                          "is the template's name (its object may leave out \"name\")"));
    keys.push_back(shaped("comment", ValueShape::Anything, "ignored"));
    keys.push_back(shaped("$schema", ValueShape::Text,
                          "the scene schema an editor checks the file against; ignored"));
    return keys;
}

// The place function does nothing, because settings belong to no object. Calling build on this
// type would lose what it read; values are obtained by calling each key's read with a pointer to a
// SceneSettings.
ComponentType settingsTable() {
    return makeComponent<SceneSettings>(
        "settings", "What the scene changes in the physics world and its clock.",
        [](ComponentBuilder<SceneSettings>& b) {
            b.key("gravity", &SceneSettings::gravity, "gravity of the physics world", kGravityRange,
                  "world units per s²")
                .key("fixedStep", &SceneSettings::fixedStep, "the length of one physics step",
                     kFixedStepRange, "seconds");
        },
        [](ObjectDesc&, SceneSettings) {});
}

std::vector<KeyInfo> objectKeys() {
    std::vector<KeyInfo> keys;
    // The returned reference points into the vector, and the next add may reallocate it. Finish
    // setting up one key before adding another, and do not touch an earlier reference afterwards.
    auto add = [&keys](KeyInfo k) -> KeyInfo& {
        keys.push_back(std::move(k));
        return keys.back();
    };
    // The reads of object keys cast to ObjectDesc, while those of component keys cast to the
    // component struct. Passing the wrong kind of pointer compiles but is undefined behaviour.
    auto data = [](void* d) -> ObjectDesc& { return *static_cast<ObjectDesc*>(d); };
    KeyInfo& name = add(shaped("name", ValueShape::Name,
                               "the object's name, unique among its siblings for paths to be "
                               "clear; required (optional for a template root)"));
    // The required flag stays false because a template root may go without a name.
    name.shapeText = "a non-empty text without \"/\"";
    KeyInfo& tag = add(shaped("tag", ValueShape::Text,
                              "text compared by the rules (\"Buzz\", \"enemy\", \"End\", …)"));
    tag.shapeText = "a text";
    tag.defaultValue = "Untagged";
    tag.read = [data](void* d, const json& v) { data(d).tag = v.get<std::string>(); };
    KeyInfo& active = add(shaped("active", ValueShape::Flag,
                                 "the object's own active flag; it is active in the hierarchy "
                                 "when it and all its parents are"));
    active.shapeText = "true or false";
    active.defaultValue = true;
    active.read = [data](void* d, const json& v) { data(d).active = v.get<bool>(); };
    KeyInfo& ui = add(shaped("ui", ValueShape::Flag,
                             "true: the object and its children live in screen space, on the "
                             "canvas of 1080 × 1920 canvas units"));
    ui.shapeText = "true or false";
    ui.defaultValue = false;
    ui.read = [data](void* d, const json& v) { data(d).ui = v.get<bool>(); };
    KeyInfo& position = add(shaped("position", ValueShape::Numbers, "local position"));
    position.unit = "world units; canvas units under ui";
    position.minCount = 2;
    position.maxCount = 3;
    position.range = kWorldRange;
    position.shapeText = "[x, y] or [x, y, z]";
    position.defaultValue = json::array({0, 0, 0});
    // A z left out becomes 0, so [3, 4] is read as (3, 4, 0).
    position.read = [data](void* d, const json& v) { data(d).position = readVec3(v, vec3(0)); };
    KeyInfo& rotation =
        add(shaped("rotation", ValueShape::Numbers, "degrees about z, or [x, y, z] Euler degrees"));
    rotation.unit = "degrees";
    // A list must give all three angles; [x, y] is refused.
    rotation.minCount = rotation.maxCount = 3;
    rotation.oneNumberToo = true;
    rotation.range = kDegreesRange;
    rotation.shapeText = "degrees about z, or [x, y, z] degrees";
    rotation.defaultValue = 0;
    rotation.read = [data](void* d, const json& v) {
        // The lone number is passed on in degrees, while the list is turned into radians first,
        // because glm builds a quaternion from Euler angles in radians. [0, 0, 90] becomes about
        // (0, 0, 1.571), a quarter turn about z.
        data(d).rotation =
            v.is_number() ? rotationZ(v.get<float>()) : quat(glm::radians(readVec3(v, vec3(0))));
    };
    KeyInfo& scale = add(shaped("scale", ValueShape::Numbers,
                                "the object's own scale; a negative scale mirrors. x and y not 0 "
                                "(a zero scale flattens the object to nothing; z, unused by the "
                                "drawing and the physics, may be 0)"));
    scale.minCount = 2;
    scale.maxCount = 3;
    scale.oneNumberToo = true;
    scale.nonZeroAcross = true;
    scale.range = kScaleRange;
    scale.shapeText = "a number, [x, y] or [x, y, z]";
    scale.defaultValue = 1;
    // The fallback is 1 and not 0, so a scale of [2, 3] leaves z at its natural size.
    scale.read = [data](void* d, const json& v) { data(d).scale = readVec3(v, vec3(1)); };
    // Each name serves as the object's key and as the name of its component, so it must match a
    // key in components(). A new component needs an entry in both places. The meaning is left
    // empty; the component's about text describes it.
    for (const char* c :
         {"sprite", "label", "image", "button", "camera", "sound", "body", "box", "follow"}) {
        KeyInfo& k = add(shaped(c, ValueShape::Component, ""));
        k.component = c;
    }
    KeyInfo& boxes = add(
        shaped("boxes", ValueShape::ComponentList, "several box areas, each as `box` takes it"));
    // Elements share the table of the single box. Since building a box appends to the description,
    // the areas from both keys collect in one list.
    boxes.component = "box";
    add(shaped("behaviours", ValueShape::Behaviours,
               "the behaviours of the object, each { \"type\": NAME, \"enabled\": BOOL, FIELD: "
               "VALUE, … }"));
    add(shaped("children", ValueShape::Objects, "child objects, in scene order"));
    add(shaped("comment", ValueShape::Anything, "ignored"));
    return keys;
}

// Defaults come from a freshly made struct, so changing a member's initial value changes the table
// too. When built, a key that is absent or whose value does not fit keeps that default without an
// error, so problems have to be reported by a separate check.
std::vector<ComponentType> components() {
    std::vector<ComponentType> out;
    out.push_back(makeComponent<Sprite>(
        "sprite", "Drawn in world space.",
        [](ComponentBuilder<Sprite>& b) {
            // Number and vec2 keys must pass a range: the parameter's own default runs from 0 to 0
            // and would accept nothing but 0. Colours use 0 to 1 whatever is passed, and texts and
            // flags have no range.
            b.key("colour", &Sprite::colour, "tint; 1 is full intensity")
                .key("picture", &Sprite::picture,
                     "a picture name in art/; none draws a plain rectangle")
                .key("size", &Sprite::size, "width and height before the object's scale",
                     kSizeRange, "world units")
                .key("order", &Sprite::order, "draw order; higher draws later", kOrderRange)
                .key("visible", &Sprite::visible,
                     "a hidden sprite is not drawn, but its colour still tints the sprites of "
                     "its children")
                .key("textureOffset", &Sprite::textureOffset,
                     "the object's own offset of its picture (scrolling roads)", kWorldRange);
        },
        [](ObjectDesc& d, Sprite s) { d.sprite = std::move(s); }));
    out.push_back(makeComponent<Label>(
        "label", "Text in screen space.",
        [](ComponentBuilder<Label>& b) {
            // The font size starts at 1, so 0 is refused, whereas a label box may have a width or
            // height of 0.
            b.key("text", &Label::text, "the text shown")
                .key("colour", &Label::colour, "colour of the text")
                .key("fontSize", &Label::fontSize, "height of the letters", kFontSizeRange,
                     "canvas units")
                .key("size", &Label::size, "the box the text is centred in", kSizeRange,
                     "canvas units");
        },
        [](ObjectDesc& d, Label l) { d.label = std::move(l); }));
    out.push_back(makeComponent<Image>(
        "image", "A picture in screen space; a button's clickable area.",
        [](ComponentBuilder<Image>& b) {
            b.key("colour", &Image::colour, "tint; 1 is full intensity")
                .key("picture", &Image::picture,
                     "a picture name in art/; none draws a plain rectangle")
                .key("size", &Image::size, "width and height", kSizeRange, "canvas units");
        },
        [](ObjectDesc& d, Image im) { d.image = std::move(im); }));
    out.push_back(makeComponent<Button>(
        "button", "A pressable area: its image size, or its label box.",
        [](ComponentBuilder<Button>& b) {
            // The axis gets a default in the table only if a fresh Button's value equals one of
            // the two choices; otherwise it stays null. Reading onPress appends to the member and
            // skips entries lacking any of the three texts, so reading twice into one Button would
            // double its bindings.
            b.key("interactable", &Button::interactable, "false: a press does nothing")
                .key("key", &Button::key,
                     "a key name (\"escape\") that presses the button as a tap would, while it is "
                     "active and no other UI element covers its centre")
                .choice("axis", &Button::axis,
                        {{"Horizontal", "Horizontal"}, {"Vertical", "Vertical"}},
                        "an input axis that a touch begun on the button holds at axisValue until "
                        "the touch lifts")
                .key("axisValue", &Button::axisValue, "the value the axis is held at",
                     kAxisValueRange)
                .bindings("onPress", &Button::bindings, "operations called in order when pressed");
        },
        [](ObjectDesc& d, Button bt) { d.button = std::move(bt); }));
    // With a factor of 0.5, an offset of 2 and the target at x = 10, the object lands at 2 + 0.5 ×
    // 10 = 7.
    out.push_back(makeComponent<Follow>(
        "follow",
        "At the end of every frame, after lateTick, the object's world x and y become offset + "
        "factor × the target's world x and y (its z is kept).",
        [](ComponentBuilder<Follow>& b) {
            // A path key is marked required and has no default. Building does not enforce that:
            // without a target the Follow is still placed, with its initial path.
            b.path("target", &Follow::targetPath, "the object followed")
                .key("factor", &Follow::factor, "how much of the target's motion is taken",
                     kScaleRange)
                .key("offset", &Follow::offset, "added to the followed position", kWorldRange);
        },
        [](ObjectDesc& d, Follow f) { d.follow = std::move(f); }));
    out.push_back(makeComponent<Camera>(
        "camera", "Orthographic camera; the first active camera is the main camera.",
        [](ComponentBuilder<Camera>& b) {
            // The lower limit keeps the view height above zero. A size of 5 shows 10 world units
            // from bottom to top.
            b.key("size", &Camera::size, "half the view height", kCameraSizeRange, "world units")
                .key("background", &Camera::background, "colour behind everything drawn");
        },
        [](ObjectDesc& d, Camera c) { d.camera = c; }));
    out.push_back(makeComponent<Sound>(
        "sound", "A sound that plays while its object is active.",
        [](ComponentBuilder<Sound>& b) {
            // Only the form of the clip is checked here, not whether a sound of that name exists.
            b.key("clip", &Sound::clip, "a sound name in sounds/")
                .key("loop", &Sound::loop, "starts again at its end")
                .key("followsPlay", &Sound::followsPlay,
                     "holds still while the game's time is stopped (a pause or result panel) "
                     "and goes on with it")
                .key("volume", &Sound::volume, "loudness", kUnitRange);
        },
        [](ObjectDesc& d, Sound s) { d.sound = std::move(s); }));
    out.push_back(makeComponent<BodyDesc>(
        "body",
        "Physics body. Contacts are reported only when one of the two bodies is dynamic; boxes "
        "without a body make a static body.",
        [](ComponentBuilder<BodyDesc>& b) {
            // The scene's text is translated to the enum value paired with it. "Dynamic" with a
            // capital matches nothing, and the body keeps its initial type.
            b.choice("type", &BodyDesc::type,
                     {{"dynamic", BodyType::Dynamic},
                      {"kinematic", BodyType::Kinematic},
                      {"static", BodyType::Static}},
                     "how the body moves")
                .key("gravityScale", &BodyDesc::gravityScale, "how much gravity pulls it",
                     kGravityScaleRange)
                .key("linearDamping", &BodyDesc::linearDamping, "how fast its motion dies away",
                     kDampingRange)
                .key("mass", &BodyDesc::mass, "its mass; its boxes' density gives it", kMassRange,
                     "kg")
                .key("fixedRotation", &BodyDesc::fixedRotation, "contacts never turn it");
        },
        [](ObjectDesc& d, BodyDesc b) { d.body = b; }));
    // Placing appends, where the other components assign: building two boxes on one object keeps
    // both, while a second sprite would replace the first.
    out.push_back(makeComponent<BoxDesc>(
        "box",
        "A box-shaped collision or trigger area, in the object's own units (scaled by its world "
        "scale).",
        [](ComponentBuilder<BoxDesc>& b) {
            // The range applies to each side and excludes 0, so [1, 0] does not fit and the box is
            // built with its initial size.
            b.key("size", &BoxDesc::size, "width and height; a box of no area is none",
                  kBoxSizeRange, "object units")
                .key("offset", &BoxDesc::offset, "centre from the object's", kWorldRange,
                     "object units")
                .key("trigger", &BoxDesc::trigger,
                     "a trigger area, reported through zoneEnter and zoneExit")
                .key("enabled", &BoxDesc::enabled, "a disabled box touches nothing");
        },
        [](ObjectDesc& d, BoxDesc b) { d.boxes.push_back(b); }));
    return out;
}

} // namespace

const SceneVocabulary& sceneVocabulary() {
    // Built on the first call, which C++ makes thread-safe, and unchanged afterwards, so pointers
    // from the lookups stay valid until the program ends. The initialisers follow the member order
    // of SceneVocabulary; the two key lists have the same type, so swapping them would still
    // compile.
    static const SceneVocabulary v{sceneKeys(), settingsTable(), objectKeys(), components()};
    return v;
}

} // namespace lr
