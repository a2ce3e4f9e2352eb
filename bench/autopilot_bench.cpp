// The autopilot's own cost, the bulk of `lanerush check --play`: a shipped level played by the
// autopilot from its start for up to 1800 frames (one level of each kind of steering, and the
// busiest road, level103, where most plans are ruled out by the hazards they cannot miss), timing
// only the autopilot's look at the scene and its choice of plan before each frame, not the
// frame itself.
//
// Counters: us_per_frame (the autopilot's wall-clock time per frame), frames (frames played
// per run). For instruction counts run it under callgrind with
// --toggle-collect='lr::LevelPilot::beforeFrame()' (docs/performance.md).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "app/autopilot.h"
#include "app/setup.h"
#include "host/game.h"
#include "shipped_scene.h"

namespace lr {
namespace {

using Clock = std::chrono::steady_clock;

constexpr double kDt = 1.0 / 60;
constexpr int kFrames = 1800;

void BM_Autopilot(benchmark::State& state, const char* level) {
    double frames = 0, seconds = 0;
    for (auto _ : state) {
        std::unique_ptr<Game> opened = bench::openShippedScene(state, level);
        if (!opened) return;
        Game& game = *opened;
        const std::string scene = game.sceneName();
        LevelPilot pilot(game);
        Clock::duration planning{};
        int played = 0;
        for (; played < kFrames && game.sceneName() == scene; ++played) {
            const auto t0 = Clock::now();
            pilot.beforeFrame();
            planning += Clock::now() - t0;
            game.frame(kDt);
        }
        const double s = std::chrono::duration<double>(planning).count();
        state.SetIterationTime(s);
        seconds += s;
        frames += played;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["frames"] = frames / runs;
    state.counters["us_per_frame"] = frames > 0 ? seconds * 1e6 / frames : 0;
}
BENCHMARK_CAPTURE(BM_Autopilot, level20, "level20")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_Autopilot, level35, "level35")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_Autopilot, level50, "level50")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_Autopilot, level65, "level65")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_Autopilot, level80, "level80")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_Autopilot, level103, "level103")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
} // namespace lr
