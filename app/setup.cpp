#include "app/setup.h"

#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "app/data_places.h"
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
    // The registry is read-only type information shared by every game instance. It lasts as
    // long as the process: taking its thousands of names and fields apart again at exit
    // would only make every run end later.
    static const Registry& registry = *[] {
        auto* r = new Registry();
        registerAllBehaviours(*r);
        return r;
    }();
    return registry;
}

std::vector<std::filesystem::path>
defaultSceneDirs(const std::vector<std::filesystem::path>& extra) {
    return sceneSearchPath(DataPlaces::current(), extra);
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
