/*
 * Validates scene files and prints what is wrong with them, then a line of totals. checkScenes
 * settles the list of files first, from the given names or from a folder listing, and only then
 * reads each file whole and gives its text to a fresh loader. A scene the loader accepts is walked
 * by SceneLint, which adds warnings. Contrast is measured on whatever reading the loader could
 * make, and adds problems. Both kinds gather in two lists over all files and are printed at the
 * end; the exit status depends on the problems alone.
 */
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
    // Keeps references to the game, the picture names and the warning list, so these must outlive
    // the lint. Only the file name is held by value.
    SceneLint(Game& game, const std::set<std::string>& pictures, std::string file,
              std::vector<std::string>& warnings)
        : game_(game), pictures_(pictures), file_(std::move(file)), warnings_(warnings) {}

    /// Looks at the scene read from `text`; each warning is placed in the text.
    void scene(const ParsedScene& parsed, std::string_view text) {
        for (const ObjectDesc& o : parsed.objects)
            object(o);
        for (const ObjectDesc& o : parsed.templates)
            object(o);
        // Places are looked up in one call for the whole scene, after the walk, so the text need
        // not be searched again for each warning. Warnings at the same pointer share one place.
        std::vector<std::string> pointers;
        for (auto& f : found_)
            pointers.push_back(f.first);
        const auto places = placesOf(text, pointers);
        for (auto& [pointer, what] : found_)
            warnings_.push_back(placedProblem(file_, places.at(pointer), false, what));
        // Emptied so that another call on the same object would not report these warnings again.
        found_.clear();
    }

  private:
    void warn(const std::string& path, const std::string& what, const JsonPointer& at) {
        found_.emplace_back(at.text(), "object \"" + path + "\": " + what);
    }
    // Reports an object before its children, so warnings are gathered in the order of the tree.
    void object(const ObjectDesc& o) {
        if (o.sprite)
            picture(o.path, "sprite.picture", o.sprite->picture, o.at / "sprite" / "picture");
        if (o.image) picture(o.path, "image.picture", o.image->picture, o.at / "image" / "picture");
        for (const BehaviourDesc& b : o.behaviours)
            behaviour(o.path, b);
        for (const ObjectDesc& c : o.children)
            object(c);
    }
    // An empty name means that no picture is asked for and is passed over. Others must equal a
    // file's stem exactly: with car.png in art/, "car" is found and "car.png" is not.
    void picture(const std::string& path, const std::string& field, const std::string& name,
                 const JsonPointer& at) {
        if (name.empty()) return;
        if (!pictures_.count(name))
            warn(path,
                 field + ": no picture \"" + name + "\" in art/ (it is drawn as a plain rectangle)",
                 at);
    }
    /// The text a text field of the behaviour is given, or null.
    static const std::string* text(const BehaviourDesc& b, const std::string& field) {
        // Null stands both for a field without a value and for one holding another type than text.
        // The pointer looks into `b` and is valid only as long as that value is.
        const FieldValue* v = b.value(field);
        return v ? std::get_if<std::string>(v) : nullptr;
    }
    void behaviour(const std::string& path, const BehaviourDesc& b) {
        const BehaviourType* t = b.type;
        for (auto& f : t->pictureFields)
            if (const std::string* name = text(b, f))
                picture(path, t->name + "." + f, *name, b.at / f);
        for (auto& f : t->sceneFields) {
            const std::string* name = text(b, f);
            if (!name || name->empty()) continue;
            if (!game_.findScene(*name))
                warn(path, t->name + "." + f + ": no scene named \"" + *name + "\"", b.at / f);
        }
        // However many needed fields are empty, the behaviour gets one warning, placed at the
        // first. With three empty, `empty` ends at 3 and the text names the first "and 2 more
        // fields it needs".
        size_t empty = 0;
        std::string first;
        for (auto& f : t->neededFields) {
            const FieldValue* v = b.value(f);
            const auto* target = v ? std::get_if<std::optional<std::string>>(v) : nullptr;
            // A field counts as filled only when it holds an optional text that is present and not
            // empty; a missing value, another type, an absent text and "" all count as empty.
            if (target && *target && !(*target)->empty()) continue;
            if (empty++ == 0) first = f;
        }
        if (empty)
            warn(path,
                 t->name + "." + first + ": empty" +
                     (empty > 1 ? " (and " + std::to_string(empty - 1) + " more fields it needs)"
                                : "") +
                     "; the behaviour stops at the first object it needs and is missing",
                 b.at / first);
    }

    Game& game_;
    const std::set<std::string>& pictures_;
    std::string file_;
    std::vector<std::string>& warnings_;
    std::vector<std::pair<std::string, std::string>> found_; // pointer, warning
};

// Collects stems, so art/car.png gives "car". Subfolders are not entered, and the extension must
// be .png in small letters. A folder that cannot be opened adds no names, because the error code
// keeps the iterator from throwing.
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
            // Stops at the first folder that exists even if it held no scene file; later folders
            // are not listed.
            break;
        }
        // The order of a directory listing is unspecified; sorting makes the output the same on
        // each run.
        std::sort(files.begin(), files.end());
    } else {
        // One unknown name ends the command before any file is checked. A name given twice is
        // checked and counted twice.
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
    // The mean colours of the pictures come from the frontends, so the check needs them although
    // it opens no window.
    const Frontends* drawing = frontends(&why);
    if (!drawing) {
        err << "lanerush check: " << safeLines(why) << "\n";
        return 2;
    }
    const PictureColours colours(drawing->pictureMeans(assetDirs(sceneDirs, "art")));
    std::vector<std::string> problems, warnings;
    for (auto& f : files) {
        // Read as binary so that the text handed to the loader and to the place lookups is byte
        // for byte that of the file.
        std::ifstream in(f, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        SceneLoader loader(game);
        auto parsed = loader.parse(ss.str(), f.string());
        for (auto& e : loader.errors())
            problems.push_back(e);
        for (auto& w : loader.warnings())
            warnings.push_back(w);
        if (parsed) SceneLint(game, pictures, f.string(), warnings).scene(*parsed, ss.str());
        // The contrast is looked at on the loader's reading, also of a scene it refused for
        // other problems; a text that is not sound JSON has its problem reported already.
        const ParsedScene* scene = parsed ? &*parsed : loader.reading();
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
    // Warnings leave the status at 0.
    return problems.empty() ? 0 : 1;
}

} // namespace lr
