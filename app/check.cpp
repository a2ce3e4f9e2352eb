#include "app/check.h"

#include <fstream>
#include <set>
#include <sstream>

#include "app/contrast.h"
#include "app/render.h"
#include "app/setup.h"
#include "host/game.h"
#include "host/scene_loader.h"

namespace lr {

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
                err << "lanerush check: no scene named \"" << s << "\"\n";
                return 2;
            }
            files.push_back(*f);
        }
    }
    int problems = 0;
    const PictureColours pictures(assetDirs(sceneDirs, "art"));
    for (auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        SceneLoader loader(game);
        if (!loader.parse(ss.str(), f.string())) {
            for (auto& e : loader.errors())
                out << e << "\n";
            problems += static_cast<int>(loader.errors().size());
        }
        for (auto& w : loader.warnings())
            out << w << "\n";
        problems += static_cast<int>(loader.warnings().size());
        const auto scene = nlohmann::json::parse(ss.str(), nullptr, false, true);
        for (auto& c : contrastProblems(scene, f.string(), pictures)) {
            out << c << "\n";
            ++problems;
        }
    }
    out << files.size() << " scene" << (files.size() == 1 ? "" : "s") << " checked, " << problems
        << " problem" << (problems == 1 ? "" : "s") << "\n";
    return problems ? 1 : 0;
}

} // namespace lr
