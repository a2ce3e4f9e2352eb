#include "app/check.h"

#include <fstream>
#include <set>
#include <sstream>

#include "app/contrast.h"
#include "app/frontends.h"
#include "app/screen.h"
#include "app/setup.h"
#include "host/game.h"
#include "host/json_places.h"
#include "host/json_text.h"
#include "host/log.h"
#include "host/registry.h"
#include "host/scene_loader.h"

namespace lr {

namespace {

using nlohmann::json;

/// What the game loads and plays but what is very likely a mistake: a picture or a scene that
/// does not exist, an object a rule cannot do without left empty. Walks a parsed scene.
class SceneLint {
  public:
    SceneLint(Game& game, const std::set<std::string>& pictures, std::string file,
              std::vector<std::string>& warnings)
        : game_(game), pictures_(pictures), file_(std::move(file)), warnings_(warnings) {}

    /// Looks at the scene `doc` read from `text`; each warning is placed in the text.
    void scene(const json& doc, std::string_view text) {
        if (doc.contains("objects") && doc["objects"].is_array())
            for (size_t i = 0; i < doc["objects"].size(); ++i)
                object(doc["objects"][i], "", JsonPointer() / "objects" / i);
        if (doc.contains("templates") && doc["templates"].is_object())
            for (auto& [name, o] : doc["templates"].items())
                object(o, "@" + name, JsonPointer() / "templates" / name, true);
        std::vector<std::string> pointers;
        for (auto& f : found_)
            pointers.push_back(f.first);
        const auto places = placesOf(text, pointers);
        for (auto& [pointer, what] : found_)
            warnings_.push_back(placedProblem(file_, places.at(pointer), false, what));
        found_.clear();
    }

  private:
    void warn(const std::string& path, const std::string& what, const JsonPointer& at) {
        found_.emplace_back(at.text(), "object \"" + path + "\": " + what);
    }
    void object(const json& o, const std::string& parent, const JsonPointer& at,
                bool isTemplateRoot = false) {
        if (!o.is_object()) return;
        std::string path = parent;
        if (!isTemplateRoot) {
            if (!o.contains("name") || !o["name"].is_string()) return;
            path = (parent.empty() ? "" : parent + "/") + o["name"].get<std::string>();
        }
        for (const char* component : {"sprite", "image"})
            if (o.contains(component) && o[component].is_object())
                picture(path, std::string(component) + ".picture",
                        o[component].value("picture", json()), at / component / "picture");
        if (o.contains("behaviours") && o["behaviours"].is_array())
            for (size_t i = 0; i < o["behaviours"].size(); ++i)
                behaviour(path, o["behaviours"][i], at / "behaviours" / i);
        if (o.contains("children") && o["children"].is_array())
            for (size_t i = 0; i < o["children"].size(); ++i)
                object(o["children"][i], path, at / "children" / i);
    }
    void picture(const std::string& path, const std::string& field, const json& v,
                 const JsonPointer& at) {
        if (!v.is_string() || v.get<std::string>().empty()) return;
        if (!pictures_.count(v.get<std::string>()))
            warn(path,
                 field + ": no picture \"" + v.get<std::string>() +
                     "\" in art/ (it is drawn as a plain rectangle)",
                 at);
    }
    void behaviour(const std::string& path, const json& b, const JsonPointer& at) {
        if (!b.is_object() || !b.contains("type") || !b["type"].is_string()) return;
        const BehaviourType* t = game_.registry().find(b["type"].get<std::string>());
        if (!t) return;
        for (auto& f : t->pictureFields)
            if (b.contains(f)) picture(path, t->name + "." + f, b[f], at / f);
        for (auto& f : t->sceneFields) {
            if (!b.contains(f) || !b[f].is_string() || b[f].get<std::string>().empty()) continue;
            const std::string name = b[f].get<std::string>();
            if (!game_.findScene(name))
                warn(path, t->name + "." + f + ": no scene named \"" + name + "\"", at / f);
        }
        size_t empty = 0;
        std::string first;
        for (auto& f : t->neededFields) {
            if (b.contains(f) && b[f].is_string() && !b[f].get<std::string>().empty()) continue;
            if (empty++ == 0) first = f;
        }
        if (empty)
            warn(path,
                 t->name + "." + first + ": empty" +
                     (empty > 1 ? " (and " + std::to_string(empty - 1) + " more fields it needs)"
                                : "") +
                     "; the behaviour stops at the first object it needs and is missing",
                 at / first);
    }

    Game& game_;
    const std::set<std::string>& pictures_;
    std::string file_;
    std::vector<std::string>& warnings_;
    std::vector<std::pair<std::string, std::string>> found_; // pointer, warning
};

std::set<std::string> pictureNames(const std::vector<std::filesystem::path>& sceneDirs) {
    std::set<std::string> names;
    std::error_code ec;
    for (auto& dir : assetDirs(sceneDirs, "art"))
        for (auto& e : std::filesystem::directory_iterator(dir, ec))
            if (e.path().extension() == ".png") names.insert(e.path().stem().string());
    return names;
}

} // namespace

int checkScenes(const std::vector<std::string>& scenes,
                const std::vector<std::filesystem::path>& sceneDirs, std::ostream& out,
                std::ostream& err) {
    namespace fs = std::filesystem;
    GameOptions go;
    go.sceneDirs = sceneDirs;
    go.memoryPrefs = true;
    Game game(gameRegistry(), go);
    std::vector<fs::path> files;
    if (scenes.empty()) {
        // Every scene file of the first scene folder that exists.
        std::error_code ec;
        for (auto& d : sceneDirs) {
            if (!fs::is_directory(d, ec)) continue;
            for (auto& e : fs::directory_iterator(d, ec))
                if (e.path().extension() == ".json" && e.path().filename() != "build.json" &&
                    e.path().filename() != "links.json")
                    files.push_back(e.path());
            break;
        }
        std::sort(files.begin(), files.end());
    } else {
        for (auto& s : scenes) {
            auto f = game.findScene(s);
            if (!f) {
                err << "lanerush check: no scene named " << safeLine(quotedText(s)) << "\n";
                return 2;
            }
            files.push_back(*f);
        }
    }
    const std::set<std::string> pictures = pictureNames(sceneDirs);
    std::string why;
    const Frontends* drawing = frontends(&why);
    if (!drawing) {
        err << "lanerush check: " << safeLines(why) << "\n";
        return 2;
    }
    const PictureColours colours(drawing->pictureMeans(assetDirs(sceneDirs, "art")));
    std::vector<std::string> problems, warnings;
    for (auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        SceneLoader loader(game);
        auto parsed = loader.parse(ss.str(), f.string());
        for (auto& e : loader.errors())
            problems.push_back(e);
        for (auto& w : loader.warnings())
            warnings.push_back(w);
        if (parsed) SceneLint(game, pictures, f.string(), warnings).scene(parsed->doc, ss.str());
        // The contrast is looked at on the loader's reading, or, in a scene the loader refused
        // for other problems, on the same nesting-limited reading of the text; a text that is
        // not sound JSON has its problem reported already.
        const json* scene = parsed ? &parsed->doc : nullptr;
        std::optional<json> reread;
        if (!scene) {
            JsonProblem ignored;
            reread = parseJsonText(ss.str(), ignored);
            if (reread) scene = &*reread;
        }
        if (scene)
            for (auto& c : contrastProblems(*scene, ss.str(), f.string(), colours))
                problems.push_back(c);
    }
    // Each problem quotes the file's own text: printed as one safe line whatever it holds.
    for (auto& p : problems)
        out << safeLine(p) << "\n";
    if (!warnings.empty()) {
        out << "Warnings (the game loads these scenes, but they look like mistakes):\n";
        for (auto& w : warnings)
            out << safeLine(w) << "\n";
    }
    auto count = [](size_t n, const char* what) {
        return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
    };
    out << count(files.size(), "scene") << " checked, " << count(problems.size(), "problem") << ", "
        << count(warnings.size(), "warning") << "\n";
    return problems.empty() ? 0 : 1;
}

} // namespace lr
