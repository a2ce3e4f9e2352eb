#include "host/scene_loader.h"

#include <cmath>
#include <set>
#include <sstream>

#include "host/behaviour.h"
#include "host/game.h"
#include "host/json_text.h"

namespace lr {

using nlohmann::json;

namespace {

// "./Buzz" from "@Enemy" -> "@Enemy/Buzz"; "../Wall" from "Road/Car" -> "Road/Wall".
std::optional<std::string> absolutePath(std::string_view ref, const std::string& from) {
    if (ref.empty()) return std::nullopt;
    if (ref != "." && ref != ".." && ref.substr(0, 2) != "./" && ref.substr(0, 3) != "../")
        return std::string(ref);
    std::vector<std::string> parts;
    {
        std::stringstream ss(from);
        std::string p;
        while (std::getline(ss, p, '/'))
            parts.push_back(p);
    }
    std::stringstream rs{std::string(ref)};
    std::string p;
    while (std::getline(rs, p, '/')) {
        if (p.empty() || p == ".") continue;
        if (p == "..") {
            if (parts.size() <= 1) return std::nullopt; // above the root
            parts.pop_back();
        } else {
            parts.push_back(p);
        }
    }
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i)
        out += (i ? "/" : "") + parts[i];
    return out;
}

bool isNumberArray(const json& j, size_t minN, size_t maxN) {
    if (!j.is_array() || j.size() < minN || j.size() > maxN) return false;
    for (auto& v : j)
        if (!v.is_number()) return false;
    return true;
}

vec3 readVec3(const json& j, vec3 fallback) {
    if (j.is_number()) {
        float v = j.get<float>();
        return {v, v, v};
    }
    vec3 r = fallback;
    for (size_t i = 0; i < j.size() && i < 3; ++i)
        r[static_cast<int>(i)] = j[i].get<float>();
    return r;
}
vec2 readVec2(const json& j) { return {j[0].get<float>(), j[1].get<float>()}; }
Colour readColour(const json& j) {
    Colour c{1, 1, 1, 1};
    for (size_t i = 0; i < j.size() && i < 4; ++i)
        c[static_cast<int>(i)] = j[i].get<float>();
    return c;
}
quat readRotation(const json& j) {
    if (j.is_number()) return rotationZ(j.get<float>());
    vec3 e = readVec3(j, vec3(0));
    return quat(glm::radians(e));
}

// The range of values each number of a scene may take (docs/scenes.md lists them). Numbers the
// game keeps as floats must at least fit one; converting a larger one would be undefined.
struct Range {
    double lo, hi;
    bool whole = false;
    bool aboveLo = false; // lo itself is outside
};
// The largest magnitude that still rounds to a finite float (FLT_MAX and the doubles that round
// to it, as the float's own text 3.4028235e38 does); a larger one would become infinite.
constexpr double kFloatMax = 0x1.fffffefffffffp+127;
constexpr Range kFloat{-kFloatMax, kFloatMax};
constexpr Range kWorld{-1e6, 1e6}; // positions and offsets, world or canvas units
constexpr Range kSize{0, 1e6};     // sizes of sprites, labels and images
// A box of no width or height is no area at all: the physics cannot make a shape of it.
constexpr Range kBoxSize{0, 1e6, false, true};
constexpr Range kUnit{0, 1};         // colour components and volumes
constexpr Range kScale{-1e4, 1e4};   // a negative scale mirrors
constexpr Range kDegrees{-1e6, 1e6}; // rotations
constexpr Range kOrder{-10000, 10000, true};
constexpr Range kFontSize{1, 1000};
constexpr Range kCameraSize{0.01, 1e6};
constexpr Range kGravity{-1000, 1000};
constexpr Range kGravityScale{-1000, 1000};
constexpr Range kDamping{0, 1000};
constexpr Range kMass{0.001, 1e6};
constexpr Range kFixedStep{0.001, 1};
constexpr Range kAxisValue{-1, 1}; // an input axis reads from -1 to 1

bool inRange(const json& v, Range r) {
    if (!v.is_number()) return false;
    double d = v.get<double>();
    return (r.aboveLo ? d > r.lo : d >= r.lo) && d <= r.hi && (!r.whole || std::floor(d) == d);
}
/// A number, or every number of a list, lies in `r`.
bool allIn(const json& j, Range r) {
    if (!j.is_array()) return inRange(j, r);
    for (auto& v : j)
        if (!inRange(v, r)) return false;
    return true;
}
/// "from 0 to 1"; "a number from 0.01 to 1000000" with `what`.
std::string rangeText(Range r) {
    auto num = [](double d) {
        std::ostringstream ss;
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

const std::set<std::string> kObjectKeys = {
    "name",   "tag",   "active",     "ui",       "position", "rotation", "scale",
    "sprite", "label", "image",      "button",   "camera",   "sound",    "body",
    "box",    "boxes", "behaviours", "children", "comment",  "follow"};

} // namespace

struct SceneLoader::Ctx {
    struct TemplateUse {
        std::string target; // the template listed
        std::string field;  // "type.field" that lists it
    };
    std::set<std::string> paths;
    // template name -> the templates its behaviours list (and so may copy)
    std::map<std::string, std::vector<TemplateUse>> templateUses;
    // object path -> behaviour type names on it (for button checks)
    std::map<std::string, std::vector<std::string>> behavioursAt;
};

void SceneLoader::error(const std::string& path, const std::string& what) {
    errors_.push_back(file_ + ": " +
                      (path.empty() ? std::string("scene") : "object " + quotedText(path)) + ": " +
                      what);
}

std::string SceneLoader::errorText() const {
    std::string s;
    for (size_t i = 0; i < errors_.size(); ++i)
        s += (i ? "\n" : "") + errors_[i];
    return s;
}

void SceneLoader::collectPaths(const json& o, const std::string& path, Ctx& ctx) {
    ctx.paths.insert(path);
    if (o.contains("behaviours") && o["behaviours"].is_array())
        for (auto& b : o["behaviours"])
            if (b.is_object() && b.contains("type") && b["type"].is_string())
                ctx.behavioursAt[path].push_back(b["type"].get<std::string>());
    if (o.contains("children") && o["children"].is_array())
        for (auto& c : o["children"])
            if (c.is_object() && c.contains("name") && c["name"].is_string())
                collectPaths(c, path + "/" + c["name"].get<std::string>(), ctx);
}

namespace {
/// "Car" for "@Car" and "@Car/Buzz"; empty for paths outside the templates.
std::string templateOf(std::string_view path) {
    if (!path.starts_with("@")) return {};
    return std::string(path.substr(
        1, path.find('/') == std::string_view::npos ? std::string_view::npos : path.find('/') - 1));
}
} // namespace

void SceneLoader::noteTemplateUse(const std::string& from, const std::string& ref,
                                  const std::string& field, bool otherOnly, Ctx& ctx) {
    std::string owner = templateOf(from);
    if (owner.empty()) return;
    auto abs = absolutePath(ref, from);
    if (!abs) return;
    std::string target = templateOf(*abs);
    if (target.empty() || (otherOnly && target == owner)) return;
    ctx.templateUses[owner].push_back({target, field});
}

void SceneLoader::checkTemplateCycles(Ctx& ctx) {
    // Templates that list no template, or only templates that do, can never copy themselves:
    // peel them off; what is left holds every template on a cycle.
    std::map<std::string, size_t> pending;
    std::map<std::string, std::vector<std::string>> usedBy;
    for (auto& [t, uses] : ctx.templateUses)
        for (auto& u : uses) {
            ++pending[t];
            usedBy[u.target].push_back(t);
        }
    std::vector<std::string> done;
    std::set<std::string> left;
    for (auto& [t, uses] : ctx.templateUses)
        left.insert(t);
    for (auto& [t, users] : usedBy)
        if (!ctx.templateUses.count(t)) done.push_back(t);
    while (!done.empty()) {
        std::string t = std::move(done.back());
        done.pop_back();
        for (auto& user : usedBy[t])
            if (--pending[user] == 0) {
                left.erase(user);
                done.push_back(user);
            }
    }
    // Each template left that reaches itself is reported with the way back.
    for (const std::string& start : left) {
        std::map<std::string, std::pair<std::string, std::string>>
            cameFrom; // node -> (from, field)
        std::vector<std::string> queue{start};
        bool found = false;
        for (size_t i = 0; i < queue.size() && !found; ++i) {
            for (auto& u : ctx.templateUses[queue[i]]) {
                if (cameFrom.count(u.target)) continue;
                cameFrom[u.target] = {queue[i], u.field};
                if (u.target == start) {
                    found = true;
                    break;
                }
                queue.push_back(u.target);
            }
        }
        if (!found) continue;
        std::vector<std::string> way{"@" + start};
        std::string field;
        for (std::string at = cameFrom[start].first;; at = cameFrom[at].first) {
            way.push_back("@" + at);
            if (at == start) break;
        }
        for (std::string at = start;;) {
            auto& [prev, f] = cameFrom[at];
            if (prev == start) field = f;
            at = prev;
            if (at == start) break;
        }
        std::string text;
        for (size_t i = way.size(); i-- > 0;)
            text += way[i] + (i ? " -> " : "");
        error("@" + start, field + " lists templates that lead back to this one (" + text +
                               "): every copy would make more copies");
    }
}

bool SceneLoader::refExists(const std::string& ref, const std::string& from, Ctx& ctx) const {
    auto abs = absolutePath(ref, from);
    return abs && ctx.paths.count(*abs);
}

std::optional<ParsedScene> SceneLoader::parse(std::string_view text, std::string_view file) {
    file_ = std::string(file);
    errors_.clear();
    warnings_.clear();
    ParsedScene out;
    out.file = file_;
    JsonProblem problem;
    auto parsedDoc = parseJsonText(text, problem);
    if (!parsedDoc) {
        errors_.push_back(file_ + ":" + std::to_string(problem.line) + ":" +
                          std::to_string(problem.column) + ": malformed JSON: " + problem.what);
        return std::nullopt;
    }
    out.doc = std::move(*parsedDoc);
    const json& doc = out.doc;
    if (!doc.is_object()) {
        error("", "the file must hold a JSON object");
        return std::nullopt;
    }
    for (auto& [k, v] : doc.items()) {
        (void)v;
        if (k != "name" && k != "objects" && k != "templates" && k != "settings" && k != "comment")
            error("", "unknown key " + quotedText(k));
    }
    if (!doc.contains("name") || !doc["name"].is_string() || doc["name"].get<std::string>().empty())
        error("", "\"name\" must be a non-empty text");
    else
        out.name = doc["name"].get<std::string>();
    if (doc.contains("settings")) {
        const json& s = doc["settings"];
        if (!s.is_object())
            error("", "\"settings\" must be an object");
        else
            for (auto& [k, v] : s.items()) {
                if (k == "gravity" && isNumberArray(v, 2, 2) && !allIn(v, kGravity))
                    error("", "settings: gravity must hold numbers " + rangeText(kGravity));
                else if (k == "gravity" && isNumberArray(v, 2, 2))
                    out.gravity = readVec2(v);
                else if (k == "fixedStep" && v.is_number() && !inRange(v, kFixedStep))
                    error("",
                          "settings: fixedStep must be " + numberText(kFixedStep) + " (seconds)");
                else if (k == "fixedStep" && v.is_number())
                    out.fixedStep = v.get<float>();
                else
                    error("", "settings: bad or unknown setting " + quotedText(k));
            }
    }
    Ctx ctx;
    auto checkList = [&](const json& list, bool templates) {
        std::set<std::string> names;
        auto one = [&](const json& o, std::string name) {
            std::string path = (templates ? "@" : "") + name;
            if (names.count(path)) error(path, "a second top-level object with this name");
            names.insert(path);
            collectPaths(o, path, ctx);
        };
        if (templates) {
            for (auto& [k, o] : list.items())
                if (o.is_object()) one(o, k);
        } else {
            for (auto& o : list)
                if (o.is_object() && o.contains("name") && o["name"].is_string())
                    one(o, o["name"].get<std::string>());
        }
    };
    if (doc.contains("objects")) {
        if (!doc["objects"].is_array())
            error("", "\"objects\" must be a list");
        else
            checkList(doc["objects"], false);
    }
    if (doc.contains("templates")) {
        if (!doc["templates"].is_object())
            error("", "\"templates\" must be an object of name: object");
        else
            checkList(doc["templates"], true);
    }
    if (doc.contains("objects") && doc["objects"].is_array())
        for (size_t i = 0; i < doc["objects"].size(); ++i) {
            const json& o = doc["objects"][i];
            std::string name = o.is_object() && o.contains("name") && o["name"].is_string()
                                   ? o["name"].get<std::string>()
                                   : "#" + std::to_string(i);
            checkObject(o, name, ctx);
        }
    if (doc.contains("templates") && doc["templates"].is_object())
        for (auto& [k, o] : doc["templates"].items())
            checkObject(o, "@" + k, ctx);
    checkTemplateCycles(ctx);
    if (!errors_.empty()) return std::nullopt;
    return out;
}

void SceneLoader::checkObject(const json& o, const std::string& path, Ctx& ctx) {
    if (!o.is_object()) {
        error(path, "an object must be a JSON object");
        return;
    }
    bool isTemplateRoot = !path.empty() && path[0] == '@' && path.find('/') == std::string::npos;
    if (!o.contains("name") && !isTemplateRoot) error(path, "missing \"name\"");
    for (auto& [k, v] : o.items()) {
        (void)v;
        if (!kObjectKeys.count(k)) error(path, "unknown key " + quotedText(k));
    }
    auto want = [&](const char* key, bool ok, const char* what) {
        if (o.contains(key) && !ok) error(path, std::string("\"") + key + "\" must be " + what);
    };
    want("name",
         o.contains("name") && o["name"].is_string() && !o["name"].get<std::string>().empty() &&
             o["name"].get<std::string>().find('/') == std::string::npos,
         "a non-empty text without \"/\"");
    want("tag", o.contains("tag") && o["tag"].is_string(), "a text");
    want("active", o.contains("active") && o["active"].is_boolean(), "true or false");
    want("ui", o.contains("ui") && o["ui"].is_boolean(), "true or false");
    want("position", o.contains("position") && isNumberArray(o["position"], 2, 3),
         "[x, y] or [x, y, z]");
    want("rotation",
         o.contains("rotation") &&
             (o["rotation"].is_number() || isNumberArray(o["rotation"], 3, 3)),
         "degrees about z, or [x, y, z] degrees");
    want("scale",
         o.contains("scale") && (o["scale"].is_number() || isNumberArray(o["scale"], 2, 3)),
         "a number, [x, y] or [x, y, z]");
    auto within = [&](const char* key, Range r) {
        if (o.contains(key) && (o[key].is_number() || isNumberArray(o[key], 2, 3)) &&
            !allIn(o[key], r))
            error(path, std::string("\"") + key + "\" must hold numbers " + rangeText(r));
    };
    within("position", kWorld);
    within("rotation", kDegrees);
    within("scale", kScale);
    // A zero scale across or along the screen flattens the object, its boxes and its children
    // to nothing (and leaves no inverse to turn a world point into the object's own); the
    // depth scale is not used by the drawing or the physics, so the scenes may leave it 0.
    if (o.contains("scale") && (o["scale"].is_number() || isNumberArray(o["scale"], 2, 3)) &&
        allIn(o["scale"], kScale)) {
        const json& sc = o["scale"];
        if (sc.is_number() ? sc.get<double>() == 0
                           : sc[0].get<double>() == 0 || sc[1].get<double>() == 0)
            error(path, "\"scale\" must not be 0 across or along (x and y)");
    }
    checkComponents(o, path, ctx);
    if (o.contains("behaviours")) {
        if (!o["behaviours"].is_array())
            error(path, "\"behaviours\" must be a list");
        else
            for (size_t i = 0; i < o["behaviours"].size(); ++i)
                checkBehaviour(o["behaviours"][i], path, i, ctx);
    }
    if (o.contains("children")) {
        if (!o["children"].is_array()) {
            error(path, "\"children\" must be a list");
        } else {
            std::set<std::string> seen;
            for (size_t i = 0; i < o["children"].size(); ++i) {
                const json& c = o["children"][i];
                std::string cname = c.is_object() && c.contains("name") && c["name"].is_string()
                                        ? c["name"].get<std::string>()
                                        : "#" + std::to_string(i);
                checkObject(c, path + "/" + cname, ctx);
            }
        }
    }
}

void SceneLoader::checkComponents(const json& o, const std::string& path, Ctx& ctx) {
    auto checkKeys = [&](const char* comp, const json& c, std::initializer_list<const char*> keys) {
        if (!c.is_object()) {
            error(path, std::string("\"") + comp + "\" must be an object");
            return false;
        }
        for (auto& [k, v] : c.items()) {
            (void)v;
            bool known = false;
            for (auto* kk : keys)
                known = known || k == kk;
            if (!known) error(path, std::string(comp) + ": unknown key " + quotedText(k));
        }
        return true;
    };
    auto num = [&](const char* comp, const json& c, const char* key, Range r) {
        if (c.contains(key) && !c[key].is_number())
            error(path, std::string(comp) + "." + key + " must be a number");
        else if (c.contains(key) && !inRange(c[key], r))
            error(path, std::string(comp) + "." + key + " must be " + numberText(r));
    };
    auto arr = [&](const char* comp, const json& c, const char* key, size_t a, size_t b, Range r) {
        if (c.contains(key) && !isNumberArray(c[key], a, b))
            error(path, std::string(comp) + "." + key + " must be a list of " + std::to_string(a) +
                            (a == b ? "" : " to " + std::to_string(b)) + " numbers");
        else if (c.contains(key) && !allIn(c[key], r))
            error(path, std::string(comp) + "." + key + " must hold numbers " + rangeText(r));
    };
    auto str = [&](const char* comp, const json& c, const char* key) {
        if (c.contains(key) && !c[key].is_string())
            error(path, std::string(comp) + "." + key + " must be a text");
    };
    auto boolean = [&](const char* comp, const json& c, const char* key) {
        if (c.contains(key) && !c[key].is_boolean())
            error(path, std::string(comp) + "." + key + " must be true or false");
    };
    if (o.contains("sprite") &&
        checkKeys("sprite", o["sprite"],
                  {"colour", "picture", "size", "order", "visible", "textureOffset"})) {
        const json& c = o["sprite"];
        arr("sprite", c, "colour", 3, 4, kUnit);
        str("sprite", c, "picture");
        arr("sprite", c, "size", 2, 2, kSize);
        num("sprite", c, "order", kOrder);
        boolean("sprite", c, "visible");
        arr("sprite", c, "textureOffset", 2, 2, kWorld);
    }
    if (o.contains("label") &&
        checkKeys("label", o["label"], {"text", "colour", "fontSize", "size"})) {
        const json& c = o["label"];
        str("label", c, "text");
        arr("label", c, "colour", 3, 4, kUnit);
        num("label", c, "fontSize", kFontSize);
        arr("label", c, "size", 2, 2, kSize);
    }
    if (o.contains("image") && checkKeys("image", o["image"], {"colour", "picture", "size"})) {
        const json& c = o["image"];
        arr("image", c, "colour", 3, 4, kUnit);
        str("image", c, "picture");
        arr("image", c, "size", 2, 2, kSize);
    }
    if (o.contains("camera") && checkKeys("camera", o["camera"], {"size", "background"})) {
        num("camera", o["camera"], "size", kCameraSize);
        arr("camera", o["camera"], "background", 3, 4, kUnit);
    }
    if (o.contains("sound") &&
        checkKeys("sound", o["sound"], {"clip", "loop", "volume", "followsPlay"})) {
        str("sound", o["sound"], "clip");
        boolean("sound", o["sound"], "loop");
        boolean("sound", o["sound"], "followsPlay");
        num("sound", o["sound"], "volume", kUnit);
    }
    if (o.contains("body") &&
        checkKeys("body", o["body"],
                  {"type", "gravityScale", "linearDamping", "mass", "fixedRotation"})) {
        const json& c = o["body"];
        if (c.contains("type") &&
            !(c["type"].is_string() &&
              (c["type"] == "dynamic" || c["type"] == "kinematic" || c["type"] == "static")))
            error(path, "body.type must be \"dynamic\", \"kinematic\" or \"static\"");
        num("body", c, "gravityScale", kGravityScale);
        num("body", c, "linearDamping", kDamping);
        num("body", c, "mass", kMass);
        boolean("body", c, "fixedRotation");
    }
    auto checkBox = [&](const json& c) {
        if (!checkKeys("box", c, {"size", "offset", "trigger", "enabled"})) return;
        arr("box", c, "size", 2, 2, kBoxSize);
        arr("box", c, "offset", 2, 2, kWorld);
        boolean("box", c, "trigger");
        boolean("box", c, "enabled");
    };
    if (o.contains("box")) checkBox(o["box"]);
    if (o.contains("boxes")) {
        if (!o["boxes"].is_array())
            error(path, "\"boxes\" must be a list");
        else
            for (auto& b : o["boxes"])
                checkBox(b);
    }
    if (o.contains("follow") && checkKeys("follow", o["follow"], {"target", "factor", "offset"})) {
        const json& c = o["follow"];
        arr("follow", c, "factor", 2, 2, kScale);
        arr("follow", c, "offset", 2, 2, kWorld);
        if (!c.contains("target") || !c["target"].is_string()) {
            error(path, "follow.target must be a text");
        } else {
            auto abs = absolutePath(c["target"].get<std::string>(), path);
            if (!abs || !ctx.paths.count(*abs))
                error(path, "follow: no object " + quotedText(c["target"].get<std::string>()));
        }
    }
    if (o.contains("button") &&
        checkKeys("button", o["button"], {"onPress", "interactable", "key", "axis", "axisValue"})) {
        const json& c = o["button"];
        boolean("button", c, "interactable");
        str("button", c, "key");
        if (c.contains("axis") && c["axis"] != "Horizontal" && c["axis"] != "Vertical")
            error(path, "button.axis must be \"Horizontal\" or \"Vertical\"");
        num("button", c, "axisValue", kAxisValue);
        if (c.contains("onPress")) {
            if (!c["onPress"].is_array()) {
                error(path, "button.onPress must be a list");
            } else {
                for (auto& p : c["onPress"]) {
                    if (!p.is_object() || !p.contains("target") || !p["target"].is_string() ||
                        !p.contains("behaviour") || !p["behaviour"].is_string() ||
                        !p.contains("op") || !p["op"].is_string()) {
                        error(path, "button.onPress entries need \"target\", \"behaviour\" and "
                                    "\"op\" texts");
                        continue;
                    }
                    std::string target = p["target"], type = p["behaviour"], op = p["op"];
                    auto abs = absolutePath(target, path);
                    if (!abs || !ctx.paths.count(*abs)) {
                        error(path, "button.onPress: no object " + quotedText(target));
                        continue;
                    }
                    const BehaviourType* t = game_.registry().find(type);
                    if (!t) {
                        error(path, "button.onPress: unknown behaviour " + quotedText(type));
                        continue;
                    }
                    auto& on = ctx.behavioursAt[*abs];
                    if (std::find(on.begin(), on.end(), type) == on.end())
                        error(path, "button.onPress: object " + quotedText(target) + " has no " +
                                        type + " behaviour");
                    if (!t->operation(op))
                        error(path,
                              "button.onPress: " + type + " has no operation " + quotedText(op));
                }
            }
        }
    }
}

void SceneLoader::checkBehaviour(const json& b, const std::string& path, size_t index, Ctx& ctx) {
    std::string where = "behaviour #" + std::to_string(index);
    if (!b.is_object() || !b.contains("type") || !b["type"].is_string()) {
        error(path, where + ": needs a \"type\" text");
        return;
    }
    std::string type = b["type"];
    const BehaviourType* t = game_.registry().find(type);
    if (!t) {
        error(path, "unknown behaviour " + quotedText(type));
        return;
    }
    for (auto& [k, v] : b.items()) {
        if (k == "type" || k == "comment") continue;
        if (k == "enabled") {
            if (!v.is_boolean()) error(path, type + ".enabled must be true or false");
            continue;
        }
        const FieldInfo* f = t->field(k);
        if (!f) {
            error(path, type + ": unknown field " + quotedText(k));
            continue;
        }
        bool ok = true;
        std::string want;
        switch (f->kind) {
        case FieldKind::Bool:
            ok = v.is_boolean();
            want = "true or false";
            break;
        case FieldKind::Int:
            ok = v.is_number_integer() && v.get<int64_t>() >= INT32_MIN &&
                 v.get<int64_t>() <= INT32_MAX;
            want = "a whole number";
            break;
        case FieldKind::Float:
            ok = inRange(v, kFloat);
            want = "a number that fits a float";
            break;
        case FieldKind::String:
            ok = v.is_string();
            want = "a text";
            break;
        case FieldKind::Vec2:
            ok = isNumberArray(v, 2, 2) && allIn(v, kFloat);
            want = "[x, y]";
            break;
        case FieldKind::Vec3:
            ok = isNumberArray(v, 2, 3) && allIn(v, kFloat);
            want = "[x, y] or [x, y, z]";
            break;
        case FieldKind::Colour:
            ok = isNumberArray(v, 3, 4) && allIn(v, kUnit);
            want = "[r, g, b] or [r, g, b, a] with components from 0 to 1";
            break;
        case FieldKind::FloatList:
            ok = v.is_array();
            for (auto& e : v)
                ok = ok && inRange(e, kFloat);
            want = "a list of numbers that fit a float";
            break;
        case FieldKind::ColourList:
            ok = v.is_array();
            for (auto& e : v)
                ok = ok && isNumberArray(e, 3, 4) && allIn(e, kUnit);
            want = "a list of [r, g, b, a] colours with components from 0 to 1";
            break;
        case FieldKind::Object:
            ok = v.is_null() || v.is_string();
            want = "an object path (or null)";
            if (ok && v.is_string() && !refExists(v.get<std::string>(), path, ctx)) {
                error(path, type + "." + k + ": no object " + quotedText(v.get<std::string>()));
                continue;
            }
            // A field naming another template by "@" may spawn copies of it.
            if (ok && v.is_string() && v.get<std::string>().starts_with("@"))
                noteTemplateUse(path, v.get<std::string>(), type + "." + k, true, ctx);
            break;
        case FieldKind::ObjectList:
            ok = v.is_array();
            want = "a list of object paths";
            if (ok)
                for (auto& e : v) {
                    if (!e.is_string()) {
                        ok = false;
                        break;
                    }
                    if (!refExists(e.get<std::string>(), path, ctx))
                        error(path,
                              type + "." + k + ": no object " + quotedText(e.get<std::string>()));
                    else
                        noteTemplateUse(path, e.get<std::string>(), type + "." + k, false, ctx);
                }
            break;
        }
        if (!ok)
            error(path,
                  type + "." + k + " must be " + want + " (" + fieldKindName(f->kind) + " field)");
    }
    // List fields whose rule draws an index up to a fixed bound need that many entries.
    // The rule copes with a shorter list (it skips and logs), so the game loads such a scene;
    // `lanerush check` reports it.
    for (const ListMinimum& m : t->listMinimums) {
        size_t n = b.contains(m.field) && b[m.field].is_array() ? b[m.field].size() : 0;
        if (n < m.count)
            warnings_.push_back(file_ + ": object " + quotedText(path) + ": " + type + "." +
                                m.field + ": holds " + std::to_string(n) +
                                " templates; its draws need " + std::to_string(m.count));
    }
}

// ---------------------------------------------------------------- building

namespace {
struct Pending {
    SceneObject obj;
    const json* desc;
    std::string path;
};

void applyComponents(SceneObject so, const json& o) {
    ObjectData& d = *so.data();
    if (o.contains("tag")) d.tag = o["tag"].get<std::string>();
    if (o.contains("active")) d.activeSelf = o["active"].get<bool>();
    if (o.contains("ui")) d.ui = o["ui"].get<bool>();
    if (o.contains("position")) d.localPosition = readVec3(o["position"], vec3(0));
    if (o.contains("rotation")) d.localRotation = readRotation(o["rotation"]);
    if (o.contains("scale")) d.localScale = readVec3(o["scale"], vec3(1));
    if (o.contains("sprite")) {
        const json& c = o["sprite"];
        Sprite s;
        if (c.contains("colour")) s.colour = readColour(c["colour"]);
        if (c.contains("picture")) s.picture = c["picture"];
        if (c.contains("size")) s.size = readVec2(c["size"]);
        if (c.contains("order")) s.order = c["order"].get<int>();
        if (c.contains("visible")) s.visible = c["visible"];
        if (c.contains("textureOffset")) s.textureOffset = readVec2(c["textureOffset"]);
        d.sprite = s;
    }
    if (o.contains("label")) {
        const json& c = o["label"];
        Label l;
        if (c.contains("text")) l.text = c["text"];
        if (c.contains("colour")) l.colour = readColour(c["colour"]);
        if (c.contains("fontSize")) l.fontSize = c["fontSize"];
        if (c.contains("size")) l.size = readVec2(c["size"]);
        d.label = l;
    }
    if (o.contains("image")) {
        const json& c = o["image"];
        Image im;
        if (c.contains("colour")) im.colour = readColour(c["colour"]);
        if (c.contains("picture")) im.picture = c["picture"];
        if (c.contains("size")) im.size = readVec2(c["size"]);
        d.image = im;
    }
    if (o.contains("camera")) {
        Camera cam;
        if (o["camera"].contains("size")) cam.size = o["camera"]["size"];
        if (o["camera"].contains("background"))
            cam.background = readColour(o["camera"]["background"]);
        d.camera = cam;
    }
    if (o.contains("sound")) {
        Sound s;
        const json& c = o["sound"];
        if (c.contains("clip")) s.clip = c["clip"];
        if (c.contains("loop")) s.loop = c["loop"];
        if (c.contains("followsPlay")) s.followsPlay = c["followsPlay"];
        if (c.contains("volume")) s.volume = c["volume"];
        d.sound = s;
    }
    if (o.contains("body")) {
        const json& c = o["body"];
        BodyDesc b;
        if (c.contains("type"))
            b.type = c["type"] == "static"      ? BodyType::Static
                     : c["type"] == "kinematic" ? BodyType::Kinematic
                                                : BodyType::Dynamic;
        if (c.contains("gravityScale")) b.gravityScale = c["gravityScale"];
        if (c.contains("linearDamping")) b.linearDamping = c["linearDamping"];
        if (c.contains("mass")) b.mass = c["mass"];
        if (c.contains("fixedRotation")) b.fixedRotation = c["fixedRotation"];
        d.body = b;
    }
    auto readBox = [](const json& c) {
        BoxDesc b;
        if (c.contains("size")) b.size = readVec2(c["size"]);
        if (c.contains("offset")) b.offset = readVec2(c["offset"]);
        if (c.contains("trigger")) b.trigger = c["trigger"];
        if (c.contains("enabled")) b.enabled = c["enabled"];
        return b;
    };
    if (o.contains("box")) d.boxes.push_back(readBox(o["box"]));
    if (o.contains("boxes"))
        for (auto& b : o["boxes"])
            d.boxes.push_back(readBox(b));
    if (o.contains("follow")) {
        Follow f;
        const json& c = o["follow"];
        f.targetPath = c["target"];
        if (c.contains("factor")) f.factor = {c["factor"][0], c["factor"][1]};
        if (c.contains("offset")) f.offset = {c["offset"][0], c["offset"][1]};
        d.follow = f;
    }
    if (o.contains("button")) {
        Button bt;
        const json& c = o["button"];
        if (c.contains("interactable")) bt.interactable = c["interactable"];
        if (c.contains("key")) bt.key = c["key"];
        if (c.contains("axis")) bt.axis = c["axis"];
        if (c.contains("axisValue")) bt.axisValue = c["axisValue"];
        if (c.contains("onPress"))
            for (auto& p : c["onPress"])
                bt.bindings.push_back({p["target"], p["behaviour"], p["op"]});
        d.button = bt;
    }
}

void setField(Game& game, Behaviour& b, const FieldInfo& f, const json& v, SceneObject self,
              const std::string& selfPath) {
    void* p = f.access(b);
    auto ref = [&](const json& r) -> SceneObject {
        if (!r.is_string()) return {};
        auto abs = absolutePath(r.get<std::string>(), selfPath);
        return abs ? game.find(*abs) : SceneObject();
    };
    (void)self;
    switch (f.kind) {
    case FieldKind::Bool:
        *static_cast<bool*>(p) = v.get<bool>();
        break;
    case FieldKind::Int:
        *static_cast<int32_t*>(p) = v.get<int32_t>();
        break;
    case FieldKind::Float:
        *static_cast<float*>(p) = v.get<float>();
        break;
    case FieldKind::String:
        *static_cast<std::string*>(p) = v.get<std::string>();
        break;
    case FieldKind::Vec2:
        *static_cast<vec2*>(p) = readVec2(v);
        break;
    case FieldKind::Vec3:
        *static_cast<vec3*>(p) = readVec3(v, vec3(0));
        break;
    case FieldKind::Colour:
        *static_cast<Colour*>(p) = readColour(v);
        break;
    case FieldKind::Object:
        *static_cast<SceneObject*>(p) = ref(v);
        break;
    case FieldKind::ObjectList: {
        auto& list = *static_cast<std::vector<SceneObject>*>(p);
        list.clear();
        for (auto& e : v)
            list.push_back(ref(e));
        break;
    }
    case FieldKind::ColourList: {
        auto& list = *static_cast<std::vector<Colour>*>(p);
        list.clear();
        for (auto& e : v)
            list.push_back(readColour(e));
        break;
    }
    case FieldKind::FloatList: {
        auto& list = *static_cast<std::vector<float>*>(p);
        list.clear();
        for (auto& e : v)
            list.push_back(e.get<float>());
        break;
    }
    }
}
} // namespace

SceneObject resolveReference(Game& game, std::string_view ref, SceneObject from) {
    auto abs = absolutePath(ref, from.path());
    return abs ? game.find(*abs) : SceneObject();
}

void SceneLoader::instantiate(const ParsedScene& scene) {
    // Objects are built inactive-free of hooks first: the whole tree, then fields, then the
    // activation that runs `created` and `enabled`, so that references between objects are
    // already set when the first hook runs.
    std::vector<Pending> pending;
    std::function<void(const json&, SceneObject, const std::string&, bool, const std::string&)>
        build = [&](const json& o, SceneObject parent, const std::string& path, bool tmpl,
                    const std::string& rootName) {
            SceneObject so = game_.buildObject(
                o.contains("name") ? o["name"].get<std::string>() : rootName, parent, tmpl);
            applyComponents(so, o);
            pending.push_back({so, &o, path});
            if (o.contains("children"))
                for (auto& c : o["children"])
                    build(c, so, path + "/" + c["name"].get<std::string>(), tmpl, "");
        };
    const json& doc = scene.doc;
    if (doc.contains("templates"))
        for (auto& [k, o] : doc["templates"].items())
            build(o, {}, "@" + k, true, k);
    if (doc.contains("objects"))
        for (auto& o : doc["objects"])
            build(o, {}, o["name"].get<std::string>(), false, "");
    // Behaviours and their designer values.
    for (auto& p : pending) {
        ObjectData& d = *p.obj.data();
        if (p.desc->contains("behaviours"))
            for (auto& bj : (*p.desc)["behaviours"]) {
                const BehaviourType* t = game_.registry().find(bj["type"].get<std::string>());
                Behaviour& b = game_.attachBehaviour(p.obj, *t);
                // Before activation no hook runs: this only records the designer's choice.
                if (bj.contains("enabled")) b.setEnabled(bj["enabled"].get<bool>());
                for (auto& [k, v] : bj.items()) {
                    if (k == "type" || k == "enabled" || k == "comment") continue;
                    setField(game_, b, *t->field(k), v, p.obj, p.path);
                }
            }
        if (d.button)
            for (auto& bind : d.button->bindings) {
                auto abs = absolutePath(bind.targetPath, p.path);
                SceneObject target = abs ? game_.find(*abs) : SceneObject();
                bind.resolvedIndex = target ? target.index() : UINT32_MAX;
                bind.resolvedGen = target ? target.generation() : 0;
            }
        if (d.follow) {
            auto abs = absolutePath(d.follow->targetPath, p.path);
            SceneObject target = abs ? game_.find(*abs) : SceneObject();
            d.follow->resolvedIndex = target ? target.index() : UINT32_MAX;
            d.follow->resolvedGen = target ? target.generation() : 0;
        }
    }
    for (auto& p : pending)
        game_.finishObject(p.obj);
    game_.activateScene();
}

} // namespace lr
