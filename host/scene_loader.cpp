/*
 * Checks a scene's JSON against the vocabulary and the behaviour registry, turns it into typed
 * descriptions and builds the game's objects from them. parse first gathers the paths of the named
 * objects, then checks and describes each one, and last looks for templates that copy themselves.
 * Problems wait in problems_ under JSON pointers and get their places in the text together at the
 * end; an error refuses the scene, a warning does not. instantiate makes the whole object tree,
 * then the behaviours, fields and links, and only then activates it.
 */
#include "host/scene_loader.h"

#include <cmath>
#include <set>
#include <sstream>
#include <unordered_set>

#include "host/behaviour.h"
#include "host/game.h"
#include "host/json_places.h"
#include "host/json_text.h"
#include "host/scene_vocabulary.h"

namespace lr {

using nlohmann::json;

namespace {

// "./Buzz" from "@Enemy" -> "@Enemy/Buzz"; "../Wall" from "Road/Car" -> "Road/Wall".
std::optional<std::string> absolutePath(std::string_view ref, const std::string& from) {
    if (ref.empty()) return std::nullopt;
    // A reference that does not start with a "." or ".." step is already absolute and comes back
    // as written: "Road/../Wall" is not worked through.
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
            // The first part, the top-level object, is never popped, so a relative path cannot
            // leave its tree: "../../X" from "Road/Car" pops Car, is left with one part and names
            // nothing.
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

// No size is checked here: checkBehaviour has already asked for a list of exactly two numbers.
vec2 readVec2(const json& j) { return {j[0].get<float>(), j[1].get<float>()}; }
Colour readColour(const json& j) {
    // Starts as opaque white, so a colour of three numbers keeps alpha 1: [0.2, 0.4, 0.6] becomes
    // (0.2, 0.4, 0.6, 1).
    Colour c{1, 1, 1, 1};
    for (size_t i = 0; i < j.size() && i < 4; ++i)
        c[static_cast<int>(i)] = j[i].get<float>();
    return c;
}
/// A value that fits its field's kind, as the description keeps it.
FieldValue fieldValue(FieldKind kind, const json& v) {
    // Expects a value that passed checkBehaviour's test for this kind, as get throws on JSON of
    // another type. The variant alternative made here must be the one setField asks std::get for
    // under the same kind, or building the object throws.
    switch (kind) {
    case FieldKind::Bool:
        return v.get<bool>();
    case FieldKind::Int:
        return v.get<int32_t>();
    case FieldKind::Float:
        return v.get<float>();
    case FieldKind::String:
        return v.get<std::string>();
    case FieldKind::Vec2:
        return readVec2(v);
    case FieldKind::Vec3:
        return readVec3(v, vec3(0));
    case FieldKind::Colour:
        return readColour(v);
    case FieldKind::Object:
        return v.is_string() ? std::optional<std::string>(v.get<std::string>()) : std::nullopt;
    case FieldKind::ObjectList: {
        std::vector<std::string> paths;
        for (auto& e : v)
            paths.push_back(e.get<std::string>());
        return paths;
    }
    case FieldKind::ColourList: {
        std::vector<Colour> colours;
        for (auto& e : v)
            colours.push_back(readColour(e));
        return colours;
    }
    case FieldKind::FloatList: {
        std::vector<float> numbers;
        for (auto& e : v)
            numbers.push_back(e.get<float>());
        return numbers;
    }
    }
    return false;
}

} // namespace

// What one parse knows about the scene as a whole. collectPaths fills paths and behavioursAt
// before the first object is checked; templateUses grows during the checks and is read by
// checkTemplateCycles after them.
struct SceneLoader::Ctx {
    struct TemplateUse {
        std::string target; // the template listed
        std::string field;  // "type.field" that lists it
    };
    std::unordered_set<std::string> paths; // only ever asked whether it holds one
    // template name -> the templates its behaviours list (and so may copy)
    std::map<std::string, std::vector<TemplateUse>> templateUses;
    // object path -> behaviour type names on it (for button checks)
    std::map<std::string, std::vector<std::string>> behavioursAt;
};

// An empty path speaks of the scene as a whole. The problem only waits in problems_: parse decides
// by errors_, so an error raised after placeProblems has run would not refuse the scene.
void SceneLoader::error(const std::string& path, const std::string& what, const JsonPointer& at) {
    problems_.push_back(
        {at.text(),
         (path.empty() ? std::string("scene") : "object " + quotedText(path)) + ": " + what, true});
}

// The false flag sends the problem to warnings_, which parse does not look at when it decides
// whether the scene stands.
void SceneLoader::warn(const std::string& path, const std::string& what, const JsonPointer& at) {
    problems_.push_back({at.text(), "object " + quotedText(path) + ": " + what, false});
}

void SceneLoader::placeProblems(std::string_view text) {
    // Finding the places walks the whole text: a sound scene (every load of a shipped one)
    // has none to look for.
    if (problems_.empty()) return;
    // The pointers are gathered first, so that one walk over the text serves them all.
    std::vector<std::string> pointers;
    for (auto& p : problems_)
        pointers.push_back(p.pointer);
    const auto places = placesOf(text, pointers);
    for (auto& p : problems_)
        (p.error ? errors_ : warnings_)
            .push_back(placedProblem(file_, places.at(p.pointer), p.error, p.what));
    // parse clears errors_ and warnings_ at its start but not this list; a problem left here would
    // be reported against the next file.
    problems_.clear();
}

std::string SceneLoader::errorText() const {
    std::string s;
    for (size_t i = 0; i < errors_.size(); ++i)
        s += (i ? "\n" : "") + errors_[i];
    return s;
}

// Records an object and then its named children, depth first. A child without a text name is left
// out with everything below it, so no reference can reach into it.
void SceneLoader::collectPaths(const json& o, const std::string& path, Ctx& ctx) {
    ctx.paths.insert(path);
    // Each key looked up once: every object of the scene and of its templates comes here.
    if (auto list = o.find("behaviours"); list != o.end() && list->is_array())
        for (auto& b : *list) {
            if (!b.is_object()) continue;
            if (auto type = b.find("type"); type != b.end() && type->is_string())
                ctx.behavioursAt[path].push_back(type->get<std::string>());
        }
    if (auto list = o.find("children"); list != o.end() && list->is_array())
        for (auto& c : *list) {
            if (!c.is_object()) continue;
            if (auto name = c.find("name"); name != c.end() && name->is_string())
                collectPaths(c, path + "/" + name->get_ref<const std::string&>(), ctx);
        }
}

namespace {
/// "Car" for "@Car" and "@Car/Buzz"; empty for paths outside the templates.
std::string templateOf(std::string_view path) {
    if (!path.starts_with("@")) return {};
    // In "@Car/Buzz" the slash is at 4, so three characters are taken from index 1; without a
    // slash the rest of the path is the name.
    return std::string(path.substr(
        1, path.find('/') == std::string_view::npos ? std::string_view::npos : path.find('/') - 1));
}
} // namespace

// Adds an edge from the template that holds `from` to the one `ref` leads into, for
// checkTemplateCycles to follow. With otherOnly false, an entry that points into its own template
// counts as well: "./Buzz" listed in "@Car" is an edge from Car to Car, a cycle of one.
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

// Example: A lists B and B lists C. A and B each wait for one, C lists nothing and starts the
// peeling; C frees B, B frees A, and nothing is left. If C also lists A, no template can start the
// peeling and all three stay for the search below.
void SceneLoader::checkTemplateCycles(Ctx& ctx) {
    // Templates that list no template, or only templates that do, can never copy themselves:
    // peel them off; what is left holds every template on a cycle.
    std::map<std::string, size_t> pending;
    std::map<std::string, std::vector<std::string>> usedBy;
    for (auto& [t, uses] : ctx.templateUses)
        for (auto& u : uses) {
            // Counted once for each listing, duplicates included. A template that lists another
            // twice waits for two, stands twice in usedBy and is counted down twice, so it still
            // reaches zero.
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
        // What is left may also hold templates that merely lead into a cycle, so each gets a
        // search of its own. It goes breadth first and so finds a shortest way back. start is not
        // entered in cameFrom beforehand: its entry appears when the search returns to it, and it
        // marks the last step of the cycle.
        std::map<std::string, std::pair<std::string, std::string>>
            cameFrom; // node -> (from, field)
        std::vector<std::string> queue{start};
        bool found = false;
        // Walked by index, since the queue grows on the way and push_back may move its elements.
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
        // When D lists A and A lists itself, D is left over too, but no way leads back to D; the
        // message belongs to A alone.
        if (!found) continue;
        // Built from the end backwards. For A listing B, B listing C and C listing A, way becomes
        // @A, @C, @B, @A, and the text below reads it from the back: "@A -> @B -> @C -> @A".
        std::vector<std::string> way{"@" + start};
        std::string field;
        for (std::string at = cameFrom[start].first;; at = cameFrom[at].first) {
            way.push_back("@" + at);
            if (at == start) break;
        }
        // The message names the field on the first step out of start. Walking back, that is the
        // step whose predecessor is start.
        for (std::string at = start;;) {
            auto& [prev, f] = cameFrom[at];
            if (prev == start) field = f;
            at = prev;
            if (at == start) break;
        }
        std::string text;
        for (size_t i = way.size(); i-- > 0;)
            text += way[i] + (i ? " -> " : "");
        error("@" + start,
              field + " lists templates that lead back to this one (" + text +
                  "): every copy would make more copies",
              JsonPointer() / "templates" / start);
    }
}

// False for a path that climbs above its top-level object or is empty, as well as for one that
// names no collected object.
bool SceneLoader::refExists(const std::string& ref, const std::string& from, Ctx& ctx) const {
    auto abs = absolutePath(ref, from);
    return abs && ctx.paths.count(*abs);
}

// Checking goes on past a bad part, so one call reports many problems together. With an error the
// result is empty, but what could be read stays in reading_, and hasReading_ is true if the file
// held a JSON object at all. `file` only names the scene in messages and in the description;
// nothing is opened here.
std::optional<ParsedScene> SceneLoader::parse(std::string_view text, std::string_view file) {
    file_ = std::string(file);
    errors_.clear();
    warnings_.clear();
    reading_ = ParsedScene{};
    hasReading_ = false;
    ParsedScene& out = reading_;
    out.file = file_;
    JsonProblem problem;
    auto parsedDoc = parseJsonText(text, problem);
    if (!parsedDoc) {
        // Already placed, and read so by designers' tools before the other problems were.
        errors_.push_back(file_ + ":" + std::to_string(problem.line) + ":" +
                          std::to_string(problem.column) + ": malformed JSON: " + problem.what);
        return std::nullopt;
    }
    const json& doc = *parsedDoc;
    // The key lookups below need an object, so this problem is placed at once and ends the parse.
    if (!doc.is_object()) {
        error("", "the file must hold a JSON object", {});
        placeProblems(text);
        return std::nullopt;
    }
    hasReading_ = true;
    const SceneVocabulary& words = sceneVocabulary();
    for (auto& [k, v] : doc.items()) {
        (void)v;
        if (!words.sceneKey(k)) error("", "unknown key " + quotedText(k), JsonPointer() / k);
    }
    // contains is asked first here and below, because operator[] on a const json must not be given
    // a missing key.
    if (!doc.contains("name") || !doc["name"].is_string() || doc["name"].get<std::string>().empty())
        error("", "\"name\" must be a non-empty text", JsonPointer() / "name");
    else
        out.name = doc["name"].get<std::string>();
    if (doc.contains("settings")) {
        const json& s = doc["settings"];
        if (!s.is_object()) {
            error("", "\"settings\" must be an object", JsonPointer() / "settings");
        } else {
            SceneSettings settings;
            for (auto& [k, v] : s.items()) {
                // The shape is tested before the range, so that the range is asked only of a
                // well-formed value. A setting that fails either test is reported and not read.
                const KeyInfo* key = words.settings.find(k);
                if (!key || !key->fitsShape(v))
                    error("", "settings: bad or unknown setting " + quotedText(k),
                          JsonPointer() / "settings" / k);
                else if (!key->fitsRange(v) && key->shape == ValueShape::Numbers)
                    error("", "settings: " + k + " must hold numbers " + rangeText(key->range),
                          JsonPointer() / "settings" / k);
                else if (!key->fitsRange(v))
                    error("",
                          "settings: " + k + " must be " + numberText(key->range) + " (" +
                              key->unit + ")",
                          JsonPointer() / "settings" / k);
                else
                    key->read(&settings, v);
            }
            out.gravity = settings.gravity;
            out.fixedStep = settings.fixedStep;
        }
    }
    Ctx ctx;
    // Runs over the objects and the templates before any of them is checked, so that a reference
    // may name an object further down the file or in the other list.
    auto checkList = [&](const json& list, bool templates) {
        std::set<std::string> names;
        auto one = [&](const json& o, std::string name, const JsonPointer& at) {
            std::string path = (templates ? "@" : "") + name;
            // A duplicate is reported but still collected, so that references into it bring no
            // further messages.
            if (names.count(path)) error(path, "a second top-level object with this name", at);
            names.insert(path);
            collectPaths(o, path, ctx);
        };
        if (templates) {
            for (auto& [k, o] : list.items())
                if (o.is_object()) one(o, k, JsonPointer() / "templates" / k);
        } else {
            for (size_t i = 0; i < list.size(); ++i) {
                const json& o = list[i];
                // Entries passed over here are not lost: the loop over the objects below hands
                // them to checkObject, which reports them.
                if (o.is_object() && o.contains("name") && o["name"].is_string())
                    one(o, o["name"].get<std::string>(), JsonPointer() / "objects" / i);
            }
        }
    };
    if (doc.contains("objects")) {
        if (!doc["objects"].is_array())
            error("", "\"objects\" must be a list", JsonPointer() / "objects");
        else
            checkList(doc["objects"], false);
    }
    if (doc.contains("templates")) {
        if (!doc["templates"].is_object())
            error("", "\"templates\" must be an object of name: object",
                  JsonPointer() / "templates");
        else
            checkList(doc["templates"], true);
    }
    // The descriptions are large (every component a place of its own): each list is made to
    // its size at once rather than moved as it grows.
    if (doc.contains("objects") && doc["objects"].is_array())
        out.objects.reserve(doc["objects"].size());
    if (doc.contains("templates") && doc["templates"].is_object())
        out.templates.reserve(doc["templates"].size());
    if (doc.contains("objects") && doc["objects"].is_array())
        for (size_t i = 0; i < doc["objects"].size(); ++i) {
            const json& o = doc["objects"][i];
            // An unnamed object goes by its index in messages, "#2" for the third. This label is
            // not put into ctx.paths.
            std::string name = o.is_object() && o.contains("name") && o["name"].is_string()
                                   ? o["name"].get<std::string>()
                                   : "#" + std::to_string(i);
            ObjectDesc d;
            checkObject(o, name, JsonPointer() / "objects" / i, ctx, d);
            if (o.is_object()) out.objects.push_back(std::move(d));
        }
    if (doc.contains("templates") && doc["templates"].is_object())
        for (auto& [k, o] : doc["templates"].items()) {
            ObjectDesc d;
            // The key serves as the name unless the template writes a "name" of its own, which
            // checkObject puts over it.
            d.name = k;
            checkObject(o, "@" + k, JsonPointer() / "templates" / k, ctx, d);
            if (o.is_object()) out.templates.push_back(std::move(d));
        }
    // Must follow all the checkObject calls, which fill templateUses behaviour by behaviour, and
    // come before placeProblems, which moves the problems to errors_.
    checkTemplateCycles(ctx);
    placeProblems(text);
    if (!errors_.empty()) return std::nullopt;
    // reading_ is moved out by the return, so nothing is left in it to look at.
    hasReading_ = false;
    return std::move(reading_);
}

// Checks one object, fills `out` and goes on to the children in the same way. `path` is both the
// name used in messages and the base for the object's relative references; `at` is its place in
// the JSON.
void SceneLoader::checkObject(const json& o, const std::string& path, const JsonPointer& at,
                              Ctx& ctx, ObjectDesc& out) {
    if (!o.is_object()) {
        error(path, "an object must be a JSON object", at);
        return;
    }
    out.path = path;
    out.at = at;
    // True for "@Car", false for "@Car/Buzz": only the root has a key to stand in for its name, so
    // a child inside a template must write one.
    bool isTemplateRoot = !path.empty() && path[0] == '@' && path.find('/') == std::string::npos;
    const SceneVocabulary& words = sceneVocabulary();
    // The value of each key of the vocabulary the object gives, found once: the checks below
    // walk the vocabulary several times over.
    Given given(words.objectKeys.size(), nullptr);
    // objectKey answers with a pointer into objectKeys, so its distance from the start is the
    // key's index: the vocabulary's third key fills given[2]. An entry left null means that the
    // object does not give that key.
    for (auto& [k, v] : o.items()) {
        if (const KeyInfo* key = words.objectKey(k))
            given[size_t(key - words.objectKeys.data())] = &v;
    }
    // Takes only keys of the vocabulary; another word has no index in `given`.
    auto givenAt = [&](std::string_view key) {
        return given[size_t(words.objectKey(key) - words.objectKeys.data())];
    };
    const json* name = givenAt("name");
    if (!name && !isTemplateRoot) error(path, "missing \"name\"", at);
    for (auto& [k, v] : o.items()) {
        (void)v;
        if (!words.objectKey(k)) error(path, "unknown key " + quotedText(k), at / k);
    }
    // The object's own keys: first their shapes, then the ranges of their numbers.
    for (size_t i = 0; i < given.size(); ++i) {
        const KeyInfo& k = words.objectKeys[i];
        if (!k.shapeText.empty() && given[i] && !k.fitsShape(*given[i]))
            error(path, "\"" + k.key + "\" must be " + k.shapeText, at / k.key);
    }
    for (size_t i = 0; i < given.size(); ++i) {
        const KeyInfo& k = words.objectKeys[i];
        if (k.shape != ValueShape::Numbers || !given[i]) continue;
        const json& v = *given[i];
        // Asked only of a number or a list of two or three numbers, as the range has nothing to
        // say about a value of another shape.
        if ((v.is_number() || isNumberList(v, 2, 3)) && !allInRange(v, k.range))
            error(path, "\"" + k.key + "\" must hold numbers " + rangeText(k.range), at / k.key);
    }
    // A zero scale across or along the screen flattens the object, its boxes and its children
    // to nothing (and leaves no inverse to turn a world point into the object's own); the
    // depth scale is not used by the drawing or the physics, so the scenes may leave it 0.
    for (size_t i = 0; i < given.size(); ++i) {
        const KeyInfo& k = words.objectKeys[i];
        if (!k.nonZeroAcross || !given[i]) continue;
        const json& v = *given[i];
        // A value out of range is left to the range check above, and the list test makes sure that
        // v[0] and v[1] exist. Of values in range, [1, 1, 0] passes while [0, 1, 1] and a single 0
        // do not.
        if (!(v.is_number() || isNumberList(v, 2, 3)) || !allInRange(v, k.range)) continue;
        if (v.is_number() ? v.get<double>() == 0
                          : v[0].get<double>() == 0 || v[1].get<double>() == 0)
            error(path, "\"" + k.key + "\" must not be 0 across or along (x and y)", at / k.key);
    }
    if (name && words.objectKey("name")->fitsShape(*name)) {
        out.name = name->get<std::string>();
        out.nameWritten = true;
    }
    for (size_t i = 0; i < given.size(); ++i) {
        const KeyInfo& k = words.objectKeys[i];
        // A value that does not fit leaves the description as it was. An optional still unset
        // tells applyDescription to keep the object's own default.
        if (k.read && given[i] && k.fits(*given[i])) k.read(&out, *given[i]);
    }
    checkComponents(given, path, at, ctx, out);
    const json* behaviours = givenAt("behaviours");
    if (behaviours) {
        if (!behaviours->is_array()) {
            error(path, "\"behaviours\" must be a list", at / "behaviours");
        } else {
            out.behaviours.reserve(behaviours->size());
            for (size_t i = 0; i < behaviours->size(); ++i) {
                BehaviourDesc b;
                // False comes back only for an entry without a known type. One with bad fields is
                // kept with its sound values, though the errors refuse the scene.
                if (checkBehaviour((*behaviours)[i], path, i, at / "behaviours" / i, ctx, b))
                    out.behaviours.push_back(std::move(b));
            }
        }
    }
    const json* children = givenAt("children");
    if (children) {
        if (!children->is_array()) {
            error(path, "\"children\" must be a list", at / "children");
        } else {
            out.children.reserve(children->size());
            for (size_t i = 0; i < children->size(); ++i) {
                const json& c = (*children)[i];
                std::string cname = c.is_object() && c.contains("name") && c["name"].is_string()
                                        ? c["name"].get<std::string>()
                                        : "#" + std::to_string(i);
                ObjectDesc child;
                // The path is joined just as collectPaths joins it. The two must stay alike, or
                // relative references would be resolved to paths that ctx.paths does not hold.
                checkObject(c, path + "/" + cname, at / "children" / i, ctx, child);
                if (c.is_object()) out.children.push_back(std::move(child));
            }
        }
    }
}

namespace {
/// "\"dynamic\", \"kinematic\" or \"static\"".
std::string choiceText(const std::vector<std::string>& choices) {
    std::string s;
    // Nothing goes before the first choice, " or " before the last and ", " before those between.
    // A single choice counts as the first and stands alone.
    for (size_t i = 0; i < choices.size(); ++i)
        s += (i == 0 ? "" : i + 1 == choices.size() ? " or " : ", ") + quotedText(choices[i]);
    return s;
}
} // namespace

// False only when `c` is not an object and nothing can be looked up in it. Bad keys are reported
// but still give true, so checkComponents goes on to build such a component and check its
// references; those steps cannot take the shape of a value for granted.
bool SceneLoader::checkComponent(const ComponentType& type, const json& c, const std::string& path,
                                 const JsonPointer& at) {
    if (!c.is_object()) {
        error(path, "\"" + type.key + "\" must be an object", at);
        return false;
    }
    for (auto& [k, v] : c.items()) {
        (void)v;
        if (!type.find(k)) error(path, type.key + ": unknown key " + quotedText(k), at / k);
    }
    // Walks the type's keys rather than the component's, so that a required key left out is
    // noticed.
    for (const KeyInfo& k : type.keys) {
        // Named and placed only for a message: most keys are sound.
        auto name = [&] { return type.key + "." + k.key; };
        auto found = c.find(k.key);
        if (found == c.end()) {
            if (k.required) error(path, name() + " must be a text", at);
            continue;
        }
        const json& v = *found;
        auto there = [&] { return at / k.key; };
        // A key brings one message at most: the range is asked only once the shape fits.
        switch (k.shape) {
        case ValueShape::Flag:
            if (!k.fitsShape(v)) error(path, name() + " must be true or false", there());
            break;
        case ValueShape::Text:
        case ValueShape::Path:
            if (!k.fitsShape(v)) error(path, name() + " must be a text", there());
            break;
        case ValueShape::Number:
            if (!k.fitsShape(v))
                error(path, name() + " must be a number", there());
            else if (!k.fitsRange(v))
                error(path, name() + " must be " + numberText(k.range), there());
            break;
        case ValueShape::Numbers:
            // With counts 2 and 3 the message says "a list of 2 to 3 numbers", with 2 and 2 "a
            // list of 2 numbers".
            if (!k.fitsShape(v))
                error(path,
                      name() + " must be a list of " + std::to_string(k.minCount) +
                          (k.minCount == k.maxCount ? "" : " to " + std::to_string(k.maxCount)) +
                          " numbers",
                      there());
            else if (!k.fitsRange(v))
                error(path, name() + " must hold numbers " + rangeText(k.range), there());
            break;
        case ValueShape::Choice:
            if (!k.fitsShape(v)) error(path, name() + " must be " + choiceText(k.choices), there());
            break;
        case ValueShape::Bindings:
            if (!k.fitsShape(v)) error(path, name() + " must be a list", there());
            break;
        default:
            break;
        }
    }
    return true;
}

// Follows the order of the vocabulary, not of the file, so the components are built in the same
// order however the scene writes them. A ComponentList is a list of what a Component key holds
// once, and each entry takes the same three steps.
void SceneLoader::checkComponents(const Given& given, const std::string& path,
                                  const JsonPointer& at, Ctx& ctx, ObjectDesc& out) {
    const SceneVocabulary& words = sceneVocabulary();
    for (size_t n = 0; n < given.size(); ++n) {
        const KeyInfo& key = words.objectKeys[n];
        if (!given[n]) continue;
        const json& value = *given[n];
        if (key.shape != ValueShape::Component && key.shape != ValueShape::ComponentList) continue;
        const ComponentType* type = words.component(key.component);
        const JsonPointer there = at / key.key;
        if (key.shape == ValueShape::Component) {
            if (checkComponent(*type, value, path, there)) {
                type->build(value, out);
                checkReferences(*type, value, path, there, ctx);
            }
        } else if (!value.is_array()) {
            error(path, "\"" + key.key + "\" must be a list", there);
        } else {
            // An entry that is not an object is reported under its own index and skipped; those
            // after it are still checked and built.
            for (size_t i = 0; i < value.size(); ++i) {
                const JsonPointer item = there / i;
                if (checkComponent(*type, value[i], path, item)) {
                    type->build(value[i], out);
                    checkReferences(*type, value[i], path, item, ctx);
                }
            }
        }
    }
}

// Checks the keys that point at other objects: paths, and bindings, whose entries name a target, a
// behaviour on it and an operation of that behaviour. A value of the wrong shape is passed over
// here and left to checkComponent. An empty path is an error, as absolutePath finds nothing in it.
void SceneLoader::checkReferences(const ComponentType& type, const json& c, const std::string& path,
                                  const JsonPointer& at, Ctx& ctx) {
    for (const KeyInfo& k : type.keys) {
        auto found = c.find(k.key);
        if (found == c.end()) continue;
        const json& v = *found;
        if (k.shape == ValueShape::Path && v.is_string()) {
            auto abs = absolutePath(v.get<std::string>(), path);
            if (!abs || !ctx.paths.count(*abs))
                error(path, type.key + ": no object " + quotedText(v.get<std::string>()),
                      at / k.key);
        }
        if (k.shape != ValueShape::Bindings || !v.is_array()) continue;
        for (size_t i = 0; i < v.size(); ++i) {
            const json& p = v[i];
            const JsonPointer there = at / k.key / i;
            // All three must be texts before they are read below, since converting other JSON to
            // std::string throws.
            if (!p.is_object() || !p.contains("target") || !p["target"].is_string() ||
                !p.contains("behaviour") || !p["behaviour"].is_string() || !p.contains("op") ||
                !p["op"].is_string()) {
                error(path,
                      type.key + "." + k.key +
                          " entries need \"target\", \"behaviour\" and \"op\" texts",
                      there);
                continue;
            }
            std::string target = p["target"], behaviour = p["behaviour"], op = p["op"];
            const std::string where = type.key + "." + k.key + ": ";
            auto abs = absolutePath(target, path);
            // Without a target there is no object to ask about its behaviours, so the rest of the
            // entry is skipped; the same goes for an unknown behaviour.
            if (!abs || !ctx.paths.count(*abs)) {
                error(path, where + "no object " + quotedText(target), there);
                continue;
            }
            const BehaviourType* t = game_.registry().find(behaviour);
            if (!t) {
                error(path, where + "unknown behaviour " + quotedText(behaviour), there);
                continue;
            }
            // An object without behaviours gets an empty list here and so simply lacks the one
            // asked for. The operation is looked up on the type, not on the object, so one entry
            // can bring both this message and the next.
            auto& on = ctx.behavioursAt[*abs];
            if (std::find(on.begin(), on.end(), behaviour) == on.end())
                error(path,
                      where + "object " + quotedText(target) + " has no " + behaviour +
                          " behaviour",
                      there);
            if (!t->operation(op))
                error(path, where + behaviour + " has no operation " + quotedText(op), there);
        }
    }
}

// Checks one entry against its registered type. False means that no type was found and `out` is of
// no use; true says only that the type is known, not that the fields were sound.
bool SceneLoader::checkBehaviour(const json& b, const std::string& path, size_t index,
                                 const JsonPointer& at, Ctx& ctx, BehaviourDesc& out) {
    if (!b.is_object() || !b.contains("type") || !b["type"].is_string()) {
        error(path, "behaviour #" + std::to_string(index) + ": needs a \"type\" text", at);
        return false;
    }
    std::string type = b["type"];
    const BehaviourType* t = game_.registry().find(type);
    if (!t) {
        error(path, "unknown behaviour " + quotedText(type), at / "type");
        return false;
    }
    out.type = t;
    out.at = at;
    for (auto& [k, v] : b.items()) {
        // These two keys and "enabled" are taken before the fields are looked up, so a behaviour
        // field with one of these names could not be set from a scene.
        if (k == "type" || k == "comment") continue;
        if (k == "enabled") {
            if (!v.is_boolean())
                error(path, type + ".enabled must be true or false", at / k);
            else
                out.enabled = v.get<bool>();
            continue;
        }
        const FieldInfo* f = t->field(k);
        if (!f) {
            error(path, type + ": unknown field " + quotedText(k), at / k);
            continue;
        }
        bool ok = true;
        // What the field must be, for the message: a literal, as no sound scene needs it.
        const char* want = "";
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
            ok = inRange(v, kFloatRange);
            want = "a number that fits a float";
            break;
        case FieldKind::String:
            ok = v.is_string();
            want = "a text";
            break;
        case FieldKind::Vec2:
            ok = isNumberList(v, 2, 2) && allInRange(v, kFloatRange);
            want = "[x, y]";
            break;
        case FieldKind::Vec3:
            ok = isNumberList(v, 2, 3) && allInRange(v, kFloatRange);
            want = "[x, y] or [x, y, z]";
            break;
        case FieldKind::Colour:
            ok = isNumberList(v, 3, 4) && allInRange(v, kUnitRange);
            want = "[r, g, b] or [r, g, b, a] with components from 0 to 1";
            break;
        case FieldKind::FloatList:
            ok = v.is_array();
            // `v` need not be a list here: with ok already false the && stops before any element
            // is looked at, and the field gets its message below.
            for (auto& e : v)
                ok = ok && inRange(e, kFloatRange);
            want = "a list of numbers that fit a float";
            break;
        case FieldKind::ColourList:
            ok = v.is_array();
            for (auto& e : v)
                ok = ok && isNumberList(e, 3, 4) && allInRange(e, kUnitRange);
            want = "a list of [r, g, b, a] colours with components from 0 to 1";
            break;
        case FieldKind::Object:
            ok = v.is_null() || v.is_string();
            want = "an object path (or null)";
            // A missing object has a message of its own, so the field is left at once, without a
            // value and without the general message below.
            if (ok && v.is_string() && !refExists(v.get<std::string>(), path, ctx)) {
                error(path, type + "." + k + ": no object " + quotedText(v.get<std::string>()),
                      at / k);
                continue;
            }
            // A field naming another template by "@" may spawn copies of it.
            if (ok && v.is_string() && path.starts_with('@') &&
                v.get<std::string>().starts_with("@"))
                noteTemplateUse(path, v.get<std::string>(), type + "." + k, true, ctx);
            break;
        case FieldKind::ObjectList:
            ok = v.is_array();
            want = "a list of object paths";
            if (ok)
                for (auto& e : v) {
                    // Only an entry that is not a text ends the loop and brings the general
                    // message. A missing object is reported and the loop goes on, so one list can
                    // name several.
                    if (!e.is_string()) {
                        ok = false;
                        break;
                    }
                    if (!refExists(e.get<std::string>(), path, ctx))
                        error(path,
                              type + "." + k + ": no object " + quotedText(e.get<std::string>()),
                              at / k);
                    else if (path.starts_with('@')) // only a template's lists are followed
                        noteTemplateUse(path, e.get<std::string>(), type + "." + k, false, ctx);
                }
            break;
        }
        // The value is kept only when ok, because fieldValue reads it without testing it again.
        if (!ok)
            error(path,
                  type + "." + k + " must be " + want + " (" + fieldKindName(f->kind) + " field)",
                  at / k);
        else
            out.values.emplace_back(f, fieldValue(f->kind, v));
    }
    // List fields whose rule draws an index up to a fixed bound need that many entries.
    // The rule copes with a shorter list (it skips and logs), so the game loads such a scene;
    // `lanerush check` reports it.
    for (const ListMinimum& m : t->listMinimums) {
        // A field left out, or one that is not a list, counts as holding 0. A list of 2 where 3
        // are needed brings the warning; one of 3 does not.
        size_t n = b.contains(m.field) && b[m.field].is_array() ? b[m.field].size() : 0;
        if (n < m.count)
            warn(path,
                 type + "." + m.field + ": holds " + std::to_string(n) +
                     " templates; its draws need " + std::to_string(m.count),
                 at / m.field);
    }
    return true;
}

// ---------------------------------------------------------------- building

namespace {

/// Puts what the description gives on the object just made (its defaults stay where the scene
/// leaves a key out).
void applyDescription(ObjectData& d, const ObjectDesc& o) {
    if (o.tag) d.tag = *o.tag;
    if (o.active) d.activeSelf = *o.active;
    if (o.ui) d.ui = *o.ui;
    if (o.position) d.localPosition = *o.position;
    if (o.rotation) d.localRotation = *o.rotation;
    if (o.scale) d.localScale = *o.scale;
    // ObjectData and ObjectDesc share this base, so one assignment carries over all the
    // components. It replaces the whole base, including what the new object had there.
    static_cast<ObjectComponents&>(d) = o;
}

// Writes one designer value into the behaviour's member. access gives an address without a type,
// and f.kind alone decides how it is read, so the kind, the member's C++ type and the alternative
// held in `v` must agree.
void setField(Game& game, Behaviour& b, const FieldInfo& f, const FieldValue& v,
              const std::string& selfPath) {
    void* p = f.access(b);
    // Relative paths start from the object that holds the behaviour. One that leads nowhere gives
    // an empty SceneObject.
    auto ref = [&](const std::string& r) -> SceneObject {
        auto abs = absolutePath(r, selfPath);
        return abs ? game.find(*abs) : SceneObject();
    };
    switch (f.kind) {
    case FieldKind::Bool:
        *static_cast<bool*>(p) = std::get<bool>(v);
        break;
    case FieldKind::Int:
        *static_cast<int32_t*>(p) = std::get<int32_t>(v);
        break;
    case FieldKind::Float:
        *static_cast<float*>(p) = std::get<float>(v);
        break;
    case FieldKind::String:
        *static_cast<std::string*>(p) = std::get<std::string>(v);
        break;
    case FieldKind::Vec2:
        *static_cast<vec2*>(p) = std::get<vec2>(v);
        break;
    case FieldKind::Vec3:
        *static_cast<vec3*>(p) = std::get<vec3>(v);
        break;
    case FieldKind::Colour:
        *static_cast<Colour*>(p) = std::get<Colour>(v);
        break;
    case FieldKind::Object: {
        const auto& path = std::get<std::optional<std::string>>(v);
        *static_cast<SceneObject*>(p) = path ? ref(*path) : SceneObject();
        break;
    }
    case FieldKind::ObjectList: {
        auto& list = *static_cast<std::vector<SceneObject>*>(p);
        // The scene's list replaces the behaviour's default entries rather than adding to them. An
        // entry that finds no object still takes its place as an empty handle, so the others keep
        // their indices.
        list.clear();
        for (auto& e : std::get<std::vector<std::string>>(v))
            list.push_back(ref(e));
        break;
    }
    case FieldKind::ColourList:
        *static_cast<std::vector<Colour>*>(p) = std::get<std::vector<Colour>>(v);
        break;
    case FieldKind::FloatList:
        *static_cast<std::vector<float>*>(p) = std::get<std::vector<float>>(v);
        break;
    }
}

/// The object `path`, written in the scene at `from`, resolved to the handle and generation a
/// button or a follower keeps.
std::pair<uint32_t, uint32_t> resolved(Game& game, const std::string& path,
                                       const std::string& from) {
    // An index of UINT32_MAX with generation 0 stands for no target.
    auto abs = absolutePath(path, from);
    SceneObject target = abs ? game.find(*abs) : SceneObject();
    return target ? std::make_pair(target.index(), target.generation())
                  : std::make_pair(UINT32_MAX, 0u);
}

} // namespace

// Resolves a reference from an object in the game by the same rules as in a scene file: from an
// object at "Road/Car", "./Buzz" looks for "Road/Car/Buzz". Empty when the path climbs too high or
// nothing is found.
SceneObject resolveReference(Game& game, std::string_view ref, SceneObject from) {
    auto abs = absolutePath(ref, from.path());
    return abs ? game.find(*abs) : SceneObject();
}

// The pointer leads into `values`, so it holds only as long as this description lives and its list
// is not changed.
const FieldValue* BehaviourDesc::value(std::string_view field) const {
    for (auto& [f, v] : values)
        if (f->name == field) return &v;
    return nullptr;
}

// Expects a scene that parse let through, since the behaviour types are used without a test. The
// list below points into `scene`, which must stay unchanged until the call ends.
void SceneLoader::instantiate(const ParsedScene& scene) {
    // Objects are built inactive-free of hooks first: the whole tree, then fields, then the
    // activation that runs `created` and `enabled`, so that references between objects are
    // already set when the first hook runs.
    std::vector<std::pair<SceneObject, const ObjectDesc*>> pending;
    // A std::function, so that the lambda can call itself for the children. A parent is built
    // before its children, as each child is given its parent on being made.
    std::function<void(const ObjectDesc&, SceneObject, bool)> build =
        [&](const ObjectDesc& o, SceneObject parent, bool tmpl) {
            SceneObject so = game_.buildObject(o.name, parent, tmpl);
            applyDescription(*so.data(), o);
            pending.emplace_back(so, &o);
            for (const ObjectDesc& c : o.children)
                build(c, so, tmpl);
        };
    for (const ObjectDesc& t : scene.templates)
        build(t, {}, true);
    for (const ObjectDesc& o : scene.objects)
        build(o, {}, false);
    // Behaviours and their designer values.
    for (auto& [obj, desc] : pending) {
        ObjectData& d = *obj.data();
        for (const BehaviourDesc& bd : desc->behaviours) {
            Behaviour& b = game_.attachBehaviour(obj, *bd.type);
            // Before activation no hook runs: this only records the designer's choice.
            if (bd.enabled) b.setEnabled(*bd.enabled);
            for (auto& [field, value] : bd.values)
                setField(game_, b, *field, value, desc->path);
        }
        // Targets are looked up once here, relative to this object, and kept beside the written
        // path as index and generation.
        if (d.button)
            for (auto& bind : d.button->bindings)
                std::tie(bind.resolvedIndex, bind.resolvedGen) =
                    resolved(game_, bind.targetPath, desc->path);
        if (d.follow)
            std::tie(d.follow->resolvedIndex, d.follow->resolvedGen) =
                resolved(game_, d.follow->targetPath, desc->path);
    }
    // A loop of its own, so that all objects have their behaviours, values and links before the
    // first one is finished.
    for (auto& p : pending)
        game_.finishObject(p.first);
    game_.activateScene();
}

} // namespace lr
