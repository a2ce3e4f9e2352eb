// Every shipped level played by the autopilot to its end, as `lanerush check --play` plays it
// (seed 1, frames of 1/60 s): the heap allocations of the game thread's frames after the first
// 600 of each game, and the slowest frame of each game by the thread's CPU time.
//
// A first pass plays each level to learn how many frames its game lasts; the measured pass
// plays it again for exactly that many frames (the same game: the same seed and input), timing
// and counting only `Game::frame`, not the autopilot's look at the scene before it.
//
// Counters: levels, allocs_after_600 (all games together), games_allocating (games with any),
// most_allocs_in_a_game, worst_frame_cpu_us (the slowest frame of all games) and
// worst_over_median (that game's slowest frame ÷ its median). The label names the levels of
// the most allocations and of the slowest frame, and each game that allocates after its first
// 600 frames gets a line on the standard error ("allocations after 600 frames: level7 12").
// For instructions, replay that level's recorded game under callgrind (docs/performance.md).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "app/autopilot.h"
#include "app/setup.h"
#include "host/game.h"

namespace lr {
namespace {

constexpr double kDt = 1.0 / 60;
constexpr uint64_t kWarmUp = 600;

double threadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

struct GameFigures {
    uint64_t allocsAfterWarmUp = 0;
    double worstCpu = 0, medianCpu = 0;
};

// Plays `level` by the autopilot for `frames` frames, measuring each frame.
GameFigures measureGame(const std::string& level, uint64_t frames) {
    GameOptions o;
    o.seed = 1;
    o.memoryPrefs = true;
    o.sceneDirs = defaultSceneDirs();
    Game game(gameRegistry(), o);
    GameFigures f;
    if (!game.loadScene(level)) return f;
    LevelPilot pilot(game);
    std::vector<double> cpu;
    cpu.reserve(frames);
    for (uint64_t i = 0; i < frames; ++i) {
        pilot.beforeFrame();
        const uint64_t a0 = bench::threadAllocationCount();
        const double c0 = threadSeconds();
        game.frame(kDt);
        const double c1 = threadSeconds();
        const uint64_t a1 = bench::threadAllocationCount();
        if (i >= kWarmUp) f.allocsAfterWarmUp += a1 - a0;
        cpu.push_back(c1 - c0);
    }
    if (!cpu.empty()) {
        f.worstCpu = *std::max_element(cpu.begin(), cpu.end());
        std::nth_element(cpu.begin(), cpu.begin() + static_cast<std::ptrdiff_t>(cpu.size() / 2),
                         cpu.end());
        f.medianCpu = cpu[cpu.size() / 2];
    }
    return f;
}

void BM_AutopilotGames(benchmark::State& state) {
    for (auto _ : state) {
        uint64_t total = 0, most = 0;
        int levels = 0, allocating = 0;
        double worst = 0, worstOverMedian = 0;
        std::string mostLevel, worstLevel;
        for (int n = 1;; ++n) {
            const std::string level = "level" + std::to_string(n);
            AutopilotOptions options;
            const PlayResult played = playLevel(level, defaultSceneDirs(), options);
            if (played.frames == 0) break; // no such level: the shipped levels are done
            ++levels;
            const GameFigures f = measureGame(level, played.frames);
            total += f.allocsAfterWarmUp;
            if (f.allocsAfterWarmUp > 0) {
                ++allocating;
                std::fprintf(stderr, "allocations after 600 frames: %s %llu\n", level.c_str(),
                             static_cast<unsigned long long>(f.allocsAfterWarmUp));
            }
            if (f.allocsAfterWarmUp > most) {
                most = f.allocsAfterWarmUp;
                mostLevel = level;
            }
            if (f.worstCpu > worst) {
                worst = f.worstCpu;
                worstOverMedian = f.medianCpu > 0 ? f.worstCpu / f.medianCpu : 0;
                worstLevel = level;
            }
        }
        state.counters["levels"] = levels;
        state.counters["allocs_after_600"] = static_cast<double>(total);
        state.counters["games_allocating"] = allocating;
        state.counters["most_allocs_in_a_game"] = static_cast<double>(most);
        state.counters["worst_frame_cpu_us"] = worst * 1e6;
        state.counters["worst_over_median"] = worstOverMedian;
        state.SetLabel("most allocations: " + (mostLevel.empty() ? "none" : mostLevel) +
                       ", slowest frame: " + worstLevel);
    }
}
BENCHMARK(BM_AutopilotGames)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
} // namespace lr
