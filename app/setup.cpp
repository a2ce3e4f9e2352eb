#include "app/setup.h"

#include <cstdlib>
#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include "core/register.h"
#include "menus/register.h"
#include "player/register.h"
#include "refill/register.h"
#include "world/register.h"

namespace lr {

void registerAllBehaviours(Registry& r) {
    registerCoreBehaviours(r);
    registerMenusBehaviours(r);
    registerRefillBehaviours(r);
    registerPlayerBehaviours(r);
    registerWorldBehaviours(r);
}

const Registry& gameRegistry() {
    // The registry is read-only type information shared by every game instance.
    static const std::unique_ptr<Registry> registry = [] {
        auto r = std::make_unique<Registry>();
        registerAllBehaviours(*r);
        return r;
    }();
    return *registry;
}

std::vector<std::filesystem::path>
defaultSceneDirs(const std::vector<std::filesystem::path>& extra) {
    namespace fs = std::filesystem;
    std::vector<fs::path> dirs = extra;
    if (const char* env = std::getenv("LANERUSH_SCENES"); env && *env) dirs.emplace_back(env);
    std::error_code ec;
    if (fs::is_directory("scenes", ec)) dirs.push_back(fs::absolute("scenes", ec));
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0) {
        fs::path exe(std::string(buf, static_cast<size_t>(n)));
        fs::path p = exe.parent_path().parent_path() / "scenes";
        if (fs::is_directory(p, ec)) dirs.push_back(p);
    }
    dirs.emplace_back(fs::path(LANERUSH_SOURCE_DIR) / "scenes");
    return dirs;
}

std::string firstSceneName(const std::vector<std::filesystem::path>& sceneDirs) {
    for (auto& d : sceneDirs) {
        std::ifstream in(d / "build.json");
        if (!in) continue;
        try {
            auto j = nlohmann::json::parse(in);
            if (j.contains("scenes") && j["scenes"].is_array() && !j["scenes"].empty() &&
                j["scenes"][0].is_string())
                return j["scenes"][0].get<std::string>();
        } catch (const std::exception&) {
        }
    }
    return "splash";
}

} // namespace lr
