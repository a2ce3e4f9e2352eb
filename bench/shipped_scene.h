#pragma once
// A game of one of the shipped scenes (scenes/), as the benchmarks of real play and drawing
// open it: the game's own behaviours, a throwaway store.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/setup.h"
#include "host/game.h"

namespace lr::bench {

/// The game with `scene` loaded; null, with the benchmark marked skipped, when it cannot load.
/// `o` sets what else the benchmark needs (the screen size).
inline std::unique_ptr<Game> openShippedScene(benchmark::State& state, const char* scene,
                                              GameOptions o = {}) {
    o.memoryPrefs = true;
    o.sceneDirs = defaultSceneDirs();
    auto game = std::make_unique<Game>(gameRegistry(), o);
    std::string err;
    if (!game->loadScene(scene, &err)) {
        state.SkipWithError(err.c_str());
        return nullptr;
    }
    return game;
}

} // namespace lr::bench
