/*
 * Turns a scene name or path into a file and its text, and holds the one scene switch asked for
 * until it is taken. The file set by setCurrent steers find: its folder is searched before the
 * scene folders unless it is one of them.
 */
#include "host/scene_files.h"

#include <fstream>
#include <sstream>

#include "host/json_text.h"
#include "host/log.h"

namespace lr {

namespace fs = std::filesystem;

// Both are kept as references, so the folder list and the log must outlive this object.
SceneFiles::SceneFiles(const std::vector<fs::path>& dirs, Log& log) : dirs_(dirs), log_(log) {}

std::optional<fs::path> SceneFiles::find(std::string_view nameOrPath) const {
    std::error_code ec;
    fs::path direct(nameOrPath);
    bool looksLikePath =
        nameOrPath.find('/') != std::string_view::npos ||
        (nameOrPath.size() > 5 && nameOrPath.substr(nameOrPath.size() - 5) == ".json");
    if (looksLikePath) {
        // A path is taken as it stands, with no second try in the scene folders.
        if (fs::is_regular_file(direct, ec)) return direct;
        return std::nullopt;
    }
    std::string file = std::string(nameOrPath) + ".json";
    // A scene that came from one of the scene folders does not bring its folder along, so
    // those folders keep their order (an extra folder given first wins for every load of the
    // run).
    if (!current_.empty()) {
        fs::path here = current_.parent_path();
        // A current file given as plain "level.json" has an empty parent path, which stands for
        // the working folder.
        if (here.empty()) here = ".";
        bool isSceneDir = false;
        for (const auto& dir : dirs_)
            isSceneDir = isSceneDir || fs::equivalent(here, dir, ec);
        fs::path p = here / file;
        if (!isSceneDir && fs::is_regular_file(p, ec)) return p;
    }
    for (const auto& dir : dirs_) {
        fs::path p = dir / file;
        if (fs::is_regular_file(p, ec)) return p;
    }
    return std::nullopt;
}

bool SceneFiles::read(std::string_view nameOrPath, fs::path& file, std::string& text,
                      std::string* error) const {
    auto found = find(nameOrPath);
    if (!found) {
        if (error) *error = "no scene named " + quotedText(nameOrPath);
        return false;
    }
    // Binary mode keeps the line ends as the file has them.
    std::ifstream in(*found, std::ios::binary);
    if (!in) {
        if (error) *error = found->string() + ": cannot be read";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    file = *found;
    text = ss.str();
    return true;
}

void SceneFiles::request(std::string_view name) {
    if (pending_) {
        if (*pending_ != name)
            log_.write("scene load of " + std::string(name) + " ignored: " + *pending_ +
                       " was asked for first in this frame");
        return;
    }
    pending_ = std::string(name);
}

std::optional<std::string> SceneFiles::takeRequest() {
    std::optional<std::string> name = std::move(pending_);
    // Moving from an optional leaves it engaged, so without the reset the next request would be
    // ignored.
    pending_.reset();
    return name;
}

bool SceneFiles::isSceneName(std::string_view name) {
    return !name.empty() && name.find('/') == std::string_view::npos && !name.ends_with(".json");
}

void SceneFiles::failed(const std::string& error) {
    // For a message of one line, find gives npos and substr keeps it whole.
    lastFailure_ = "scene load failed: " + error.substr(0, error.find('\n'));
    log_.error(lastFailure_);
    ++failures_;
}

} // namespace lr
