#pragma once
// A small fixture for behaviour tests: a real game instance, headless, with a fixed frame
// time, a seeded generator and its stores in a temporary folder.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/headless.h"
#include "app/setup.h"
#include "host/dump.h"
#include "host/game.h"

namespace lr::test {

/// A stem and a number ("T3"), appended: GCC 12 at -O3 wrongly warns (-Wrestrict) on
/// "T" + std::to_string(n), which -Werror makes fatal in a release build.
inline std::string numbered(std::string stem, int64_t n) {
    stem += std::to_string(n);
    return stem;
}

class GameFixture : public ::testing::Test {
  protected:
    /// The test scenes first, then the shipped ones; a test of the shipped scenes alone
    /// narrows this before its game is made.
    std::vector<std::string> sceneDirs_{std::string(LANERUSH_SOURCE_DIR) + "/tests/scenes",
                                        std::string(LANERUSH_SOURCE_DIR) + "/scenes"};
    /// The whole game's registry by default; tests of the host pass their own.
    explicit GameFixture(const Registry* registry = nullptr) : registry_(registry) {}

    Game& makeGame(uint64_t seed = 1, vec2 screen = {1080, 1920}) {
        GameOptions o;
        o.seed = seed;
        o.screenSize = screen;
        o.memoryPrefs = true;
        o.sceneDirs.assign(sceneDirs_.begin(), sceneDirs_.end());
        game_ = std::make_unique<Game>(registry_ ? *registry_ : gameRegistry(), o);
        return *game_;
    }
    Game& game() {
        if (!game_) makeGame();
        return *game_;
    }
    /// Loads a scene given as JSON; fails the test with the loader's message otherwise.
    void load(const nlohmann::json& scene) {
        std::string err;
        ASSERT_TRUE(game().loadSceneText(scene.dump(), "test-scene.json", &err)) << err;
    }
    void loadNamed(const std::string& name) {
        std::string err;
        ASSERT_TRUE(game().loadScene(name, &err)) << err;
    }
    /// Runs `n` frames of `dt` seconds.
    void run(int n = 1, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i)
            game().frame(dt);
    }
    SceneObject obj(const std::string& path) { return game().find(path); }
    template <class T> T* beh(const std::string& path) { return game().find(path).get<T>(); }
    /// Screen pixel of a world point, for scripting touches.
    vec2 screenOf(vec3 world) {
        vec3 s = game().worldToScreen(world);
        return {s.x, s.y};
    }
    bool logContains(const std::string& text) {
        for (auto& l : game().log().lines())
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

    const Registry* registry_;
    std::unique_ptr<Game> game_;
};

} // namespace lr::test
