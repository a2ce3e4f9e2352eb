/*
 * Turns a running game into JSON and sets class-wide fields from JSON. dumpState gathers the
 * game-wide values, then walks the object tree from its roots, with dumpObject describing one
 * object at a time and fieldJson reading the behaviours' fields through their registered
 * accessors. Dumping and setting reach class-wide state the same way, by the type's id and create
 * function, so a value set here is read from the same place by the next dump.
 */
#include "host/dump.h"

#include "host/behaviour.h"
#include "host/game.h"

namespace lr {

using nlohmann::json;

namespace {
json vecJson(vec2 v) { return json::array({v.x, v.y}); }
json vecJson(vec3 v) { return json::array({v.x, v.y, v.z}); }
json vecJson(vec4 v) { return json::array({v.x, v.y, v.z, v.w}); }

// The accessor returns an untyped pointer, so f.kind must match the field's real C++ type, or the
// cast reads memory as something it is not. A new FieldKind needs its own case here; without one
// the field dumps as null.
json fieldJson(Behaviour& b, const FieldInfo& f) {
    void* p = f.access(b);
    switch (f.kind) {
    case FieldKind::Bool:
        return *static_cast<bool*>(p);
    case FieldKind::Int:
        return *static_cast<int32_t*>(p);
    case FieldKind::Float:
        return *static_cast<float*>(p);
    case FieldKind::String:
        return *static_cast<std::string*>(p);
    case FieldKind::Vec2:
        return vecJson(*static_cast<vec2*>(p));
    case FieldKind::Vec3:
        return vecJson(*static_cast<vec3*>(p));
    case FieldKind::Colour:
        return vecJson(*static_cast<vec4*>(p));
    case FieldKind::Object: {
        auto& o = *static_cast<SceneObject*>(p);
        return o ? json(o.path()) : json(nullptr);
    }
    case FieldKind::ObjectList: {
        // A reference that tests false is written as null and not skipped, so entry i of the dump
        // still matches entry i of the list.
        json a = json::array();
        for (auto& o : *static_cast<std::vector<SceneObject>*>(p))
            a.push_back(o ? json(o.path()) : json(nullptr));
        return a;
    }
    case FieldKind::ColourList: {
        json a = json::array();
        for (auto& c : *static_cast<std::vector<vec4>*>(p))
            a.push_back(vecJson(c));
        return a;
    }
    case FieldKind::FloatList:
        return *static_cast<std::vector<float>*>(p);
    }
    return nullptr;
}

// Depth first into one flat array, a parent before its children: a root A with children B and C,
// where B has a child D, gives A, B, D, C.
void dumpTree(Game& game, SceneObject o, json& out) {
    out.push_back(dumpObject(game, o));
    for (size_t i = 0; i < o.childCount(); ++i)
        dumpTree(game, o.child(i), out);
}
} // namespace

json dumpObject(Game& game, SceneObject o) {
    // The caller must pass an object that exists, as its data is dereferenced without a test.
    ObjectData& d = *o.data();
    json j;
    j["path"] = o.path();
    j["tag"] = d.tag;
    j["active"] = o.activeInHierarchy();
    j["activeSelf"] = d.activeSelf;
    j["position"] = vecJson(o.position());
    j["localPosition"] = vecJson(d.localPosition);
    j["rotationZ"] = angleZ(o.rotation());
    // The order is w, x, y, z; reading w as the last number gives a different rotation.
    j["localRotation"] =
        json::array({d.localRotation.w, d.localRotation.x, d.localRotation.y, d.localRotation.z});
    j["localScale"] = vecJson(d.localScale);
    // From here on, a key is added only when the object has that part, so a reader must check for
    // it first.
    if (d.label) j["label"] = {{"text", d.label->text}, {"colour", vecJson(d.label->colour)}};
    if (d.sprite)
        j["sprite"] = {{"colour", vecJson(d.sprite->colour)},
                       {"visible", d.sprite->visible},
                       {"textureOffset", vecJson(d.sprite->textureOffset)}};
    if (d.image) j["image"] = {{"colour", vecJson(d.image->colour)}, {"picture", d.image->picture}};
    if (Body b = o.body()) j["velocity"] = vecJson(b.velocity());
    if (!d.boxes.empty()) {
        json boxes = json::array();
        for (auto& bx : d.boxes)
            boxes.push_back({{"enabled", bx.enabled}, {"trigger", bx.trigger}});
        j["boxes"] = boxes;
    }
    if (!d.behaviours.empty()) {
        json bs = json::array();
        for (auto& b : d.behaviours) {
            // Made as an object at the start, so a behaviour with no fields dumps {} where a
            // default json would give null.
            json fields = json::object();
            for (auto& f : b->type().fields)
                fields[f.name] = fieldJson(*b, f);
            bs.push_back(
                {{"type", b->type().name}, {"enabled", b->isEnabled()}, {"fields", fields}});
        }
        j["behaviours"] = bs;
    }
    (void)game;
    return j;
}

json dumpState(Game& game) {
    json j;
    j["frame"] = game.time().frame;
    j["scene"] = game.sceneName();
    j["time"] = {{"clock", game.time().clock},
                 {"timeScale", game.time().timeScale},
                 {"delta", game.time().delta},
                 {"unscaledClock", game.time().unscaledClock}};
    j["listenerVolume"] = game.listenerVolume;
    // Keys have the form Type.field, the same names setSharedField takes.
    json shared = json::object();
    for (auto& st : game.registry().states()) {
        void* s = game.sharedById(st->id, st->create);
        for (auto& f : st->fields)
            shared[st->name + "." + f.name] = f.get(s);
    }
    j["shared"] = shared;
    j["prefs"] = game.prefs().snapshot();
    json objects = json::array();
    std::vector<uint32_t> roots = game.roots();
    for (uint32_t r : roots)
        dumpTree(game, game.handle(r), objects);
    j["objects"] = objects;
    json log = json::array();
    for (auto& l : game.log().lines())
        log.push_back(l);
    j["log"] = log;
    j["quitRequested"] = game.platform().quitRequested();
    return j;
}

// error may be null, and is written only on failure, so an older message is still there after a
// success.
bool setSharedField(Game& game, const std::string& name, const json& value, std::string* error) {
    auto dot = name.find('.');
    if (dot == std::string::npos) {
        if (error) *error = "class-wide field \"" + name + "\" must be written Type.field";
        return false;
    }
    // Split at the first dot only: A.b.c means field b.c of type A.
    std::string type = name.substr(0, dot), field = name.substr(dot + 1);
    for (auto& st : game.registry().states()) {
        if (st->name != type) continue;
        for (auto& f : st->fields)
            if (f.name == field) {
                // A refused value ends the search with an error that quotes it.
                if (f.set(game.sharedById(st->id, st->create), value)) return true;
                if (error) *error = "class-wide field \"" + name + "\" cannot take " + value.dump();
                return false;
            }
    }
    if (error) *error = "no class-wide field \"" + name + "\"";
    return false;
}

} // namespace lr
