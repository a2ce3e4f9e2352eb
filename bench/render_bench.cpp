// Drawing costs: one frame of a real scene, run and drawn by the software renderer (the headless
// screenshot path), and the heap allocations drawing makes per frame in steady state.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include "alloc_counter.h"
#include "app/sdl/render.h"
#include "app/setup.h"
#include "host/game.h"
#include "shipped_scene.h"

namespace lr {
namespace {

void drawScene(benchmark::State& state, const char* sceneName, vec2 screen) {
    GameOptions o;
    o.screenSize = screen;
    std::unique_ptr<Game> opened = bench::openShippedScene(state, sceneName, o);
    if (!opened) return;
    Game& game = *opened;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(
        0, static_cast<int>(screen.x), static_cast<int>(screen.y), 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    {
        DrawCache cache(renderer, assetDirs(game.sceneDirs(), "art"));
        ScreenView view = letterbox(screen, screen.x, screen.y);
        for (int i = 0; i < 30; ++i) { // labels rendered, lists grown
            game.frame(1.0 / 60);
            drawFrame(game, renderer, cache, view);
        }
        uint64_t drawAllocs = 0;
        int64_t frames = 0;
        for (auto _ : state) {
            game.frame(1.0 / 60);
            uint64_t before = bench::allocationCount();
            drawFrame(game, renderer, cache, view);
            SDL_RenderFlush(renderer);
            drawAllocs += bench::allocationCount() - before;
            ++frames;
        }
        state.counters["draw_allocs_per_frame"] =
            static_cast<double>(drawAllocs) / static_cast<double>(frames);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

void BM_DrawMainMenu(benchmark::State& state) { drawScene(state, "main_level", {540, 960}); }
BENCHMARK(BM_DrawMainMenu)->Unit(benchmark::kMillisecond);

void BM_DrawLevel(benchmark::State& state) { drawScene(state, "level1", {540, 960}); }
BENCHMARK(BM_DrawLevel)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace lr
