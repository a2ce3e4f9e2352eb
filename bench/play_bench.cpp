// Whole frames of play, measured side by side with Box2D's own Step in the same frames:
//  - BM_Level: a shipped level played by the autopilot (spawns, sequences and removals
//    included), 600 frames after 600 frames of warm-up;
//  - BM_Road: a road where cars are spawned every frame, each moved a fixed step per frame by
//    setting its position, removed after 300 frames or by a clean-up area, and counted by a
//    player area; at one, two and eight cars a frame (about 260, 520 and 2,100 live cars);
//  - BM_Roads: N such roads of one car a frame side by side, far enough apart that their cars
//    never meet: the same density of boxes on each, so the cost per car is the host's and
//    Box2D's scaling with the number of cars, not with how many others each car meets (on
//    BM_Road's one road, eight cars a frame meet eight times as many others);
//  - BM_RoadBurst: the same road with 50 extra cars spawned at once every second;
//  - BM_RemoveAtOnce: N cars removed in one frame, against a normal frame of the same scene.
//
// Counters: frame_over_step (frame time ÷ Box2D Step time), allocs_per_frame (heap
// allocations of the game thread, malloc included; process_allocs_per_frame adds the store's
// writer thread), p50_us / p99_us and p99_over_p50 of the frame's wall-clock time, the same
// of the game thread's own CPU time (cpu_…: what the machine's other work does to the wall
// clock is left out), and the CPU figures again for the frames that ran a physics step
// (step_cpu_…) and those that ran none (nostep_cpu_…): at 60 frames a second and 50 steps a
// second one frame in six runs no step and is much cheaper, so a percentile over all frames
// mixes two kinds. Then the figures each benchmark is about. Times vary with the machine;
// docs/performance.md also gives callgrind's instruction counts per frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "alloc_counter.h"
#include "app/autopilot.h"
#include "app/setup.h"
#include "host/behaviour.h"
#include "host/game.h"
#include "shipped_scene.h"

namespace lr {
namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr double kDt = 1.0 / 60;

double seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

/// CPU time used by the calling thread so far, seconds.
double threadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

/// The q-quantile of `v` (sorted in place); 0 when empty.
double quantileOf(std::vector<double>& v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1))];
}

/// One frame: wall-clock and thread CPU seconds, and whether it ran a physics step.
struct FrameCost {
    double wall = 0, cpu = 0;
    bool stepped = false;
};

/// Runs one frame of `game`, measured.
FrameCost measuredFrame(Game& game) {
    const uint64_t steps = game.physicsSteps();
    const double c0 = threadSeconds();
    const auto t0 = Clock::now();
    game.frame(kDt);
    const auto t1 = Clock::now();
    const double c1 = threadSeconds();
    return {seconds(t0, t1), c1 - c0, game.physicsSteps() != steps};
}

/// Per-frame times of one measured run, with Box2D's share and the allocations made.
class FrameRecord {
  public:
    explicit FrameRecord(size_t frames) {
        times_.reserve(frames);
        costs_.reserve(frames);
    }
    void begin(Game& game) {
        allocs_ = bench::threadAllocationCount();
        processAllocs_ = bench::allocationCount();
        game.physics().setStepTiming(true);
    }
    /// Runs one frame of `game` and records it.
    void frame(Game& game) {
        const FrameCost c = measuredFrame(game);
        times_.push_back(c.wall);
        costs_.push_back(c);
        if (c.stepped) box2d_ += game.physics().lastBox2dStepSeconds();
    }
    void end() {
        allocs_ = bench::threadAllocationCount() - allocs_;
        processAllocs_ = bench::allocationCount() - processAllocs_;
    }
    double total() const {
        double t = 0;
        for (double x : times_)
            t += x;
        return t;
    }
    double quantile(double q) const {
        std::vector<double> sorted = times_;
        return quantileOf(sorted, q);
    }
    /// Quantile of the thread CPU time of the frames that ran a step (`steps` 1), ran none
    /// (0), or of all frames (-1).
    double cpuQuantile(double q, int steps = -1) const {
        std::vector<double> v;
        for (const FrameCost& c : costs_)
            if (steps < 0 || c.stepped == (steps == 1)) v.push_back(c.cpu);
        return quantileOf(v, q);
    }
    double cpuTotal() const {
        double t = 0;
        for (const FrameCost& c : costs_)
            t += c.cpu;
        return t;
    }
    size_t frames() const { return times_.size(); }
    double box2d() const { return box2d_; }
    /// On the game thread, and in the whole process (the store's writer thread included).
    uint64_t allocations() const { return allocs_; }
    uint64_t processAllocations() const { return processAllocs_; }
    const std::vector<double>& times() const { return times_; }
    const std::vector<FrameCost>& costs() const { return costs_; }

  private:
    std::vector<double> times_;
    std::vector<FrameCost> costs_;
    double box2d_ = 0;
    uint64_t allocs_ = 0, processAllocs_ = 0;
};

/// The counters every benchmark here reports, averaged over its runs.
struct Figures {
    double frameUs = 0, box2dUs = 0, frameOverStep = 0, allocsPerFrame = 0,
           processAllocsPerFrame = 0, p50 = 0, p99 = 0, cpuUs = 0, cpuP50 = 0, cpuP99 = 0,
           stepP50 = 0, stepP99 = 0, noStepP50 = 0, noStepP99 = 0;
    int runs = 0;
    void add(const FrameRecord& r) {
        const double n = static_cast<double>(r.frames());
        frameUs += r.total() / n * 1e6;
        box2dUs += r.box2d() / n * 1e6;
        frameOverStep += r.box2d() > 0 ? r.total() / r.box2d() : 0;
        allocsPerFrame += static_cast<double>(r.allocations()) / n;
        processAllocsPerFrame += static_cast<double>(r.processAllocations()) / n;
        p50 += r.quantile(0.5) * 1e6;
        p99 += r.quantile(0.99) * 1e6;
        cpuUs += r.cpuTotal() / n * 1e6;
        cpuP50 += r.cpuQuantile(0.5) * 1e6;
        cpuP99 += r.cpuQuantile(0.99) * 1e6;
        stepP50 += r.cpuQuantile(0.5, 1) * 1e6;
        stepP99 += r.cpuQuantile(0.99, 1) * 1e6;
        noStepP50 += r.cpuQuantile(0.5, 0) * 1e6;
        noStepP99 += r.cpuQuantile(0.99, 0) * 1e6;
        ++runs;
    }
    void report(benchmark::State& state) const {
        const double n = runs ? runs : 1;
        state.counters["frame_us"] = frameUs / n;
        state.counters["box2d_step_us"] = box2dUs / n;
        state.counters["frame_over_step"] = frameOverStep / n;
        state.counters["allocs_per_frame"] = allocsPerFrame / n;
        state.counters["process_allocs_per_frame"] = processAllocsPerFrame / n;
        state.counters["p50_us"] = p50 / n;
        state.counters["p99_us"] = p99 / n;
        state.counters["p99_over_p50"] = p50 > 0 ? p99 / p50 : 0;
        state.counters["cpu_frame_us"] = cpuUs / n;
        state.counters["cpu_p50_us"] = cpuP50 / n;
        state.counters["cpu_p99_over_p50"] = cpuP50 > 0 ? cpuP99 / cpuP50 : 0;
        state.counters["step_cpu_p50_us"] = stepP50 / n;
        state.counters["step_cpu_p99_over_p50"] = stepP50 > 0 ? stepP99 / stepP50 : 0;
        state.counters["nostep_cpu_p50_us"] = noStepP50 / n;
        state.counters["nostep_cpu_p99_over_p50"] = noStepP50 > 0 ? noStepP99 / noStepP50 : 0;
    }
};

// ---------------------------------------------------------------- a shipped level

void BM_Level(benchmark::State& state, const char* level) {
    Figures figures;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<Game> opened = bench::openShippedScene(state, level);
        if (!opened) return;
        Game& game = *opened;
        LevelPilot pilot(game);
        for (int i = 0; i < 600; ++i) {
            pilot.beforeFrame();
            game.frame(kDt);
        }
        FrameRecord record(600);
        state.ResumeTiming();
        record.begin(game);
        for (int i = 0; i < 600; ++i) {
            state.PauseTiming(); // the autopilot's own looking is not the game's cost
            pilot.beforeFrame();
            state.ResumeTiming();
            record.frame(game);
        }
        record.end();
        figures.add(record);
        state.counters["bodies"] = static_cast<double>(game.physics().bodyCount());
    }
    figures.report(state);
}
BENCHMARK_CAPTURE(BM_Level, level103, "level103")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Level, level105, "level105")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Level, level97, "level97")->Unit(benchmark::kMillisecond)->Iterations(3);

// ---------------------------------------------------------------- the road

// Spawns `perFrame` cars a frame at random places along the top of the road that runs through
// the spawner's own x (and `burst` more every `burstEvery` frames when set).
class RoadSpawner : public Behaviour {
  public:
    SceneObject car;
    int perFrame = 1, burst = 0, burstEvery = 0;
    static void describe(TypeBuilder<RoadSpawner>& t) {
        t.field("car", &RoadSpawner::car)
            .field("perFrame", &RoadSpawner::perFrame)
            .field("burst", &RoadSpawner::burst)
            .field("burstEvery", &RoadSpawner::burstEvery);
    }
    void tick() override {
        ++frames;
        int n = perFrame;
        if (burstEvery > 0 && frames % burstEvery == 0) n += burst;
        const float x = object().position().x;
        for (int i = 0; i < n; ++i)
            spawn(car, {x + random().range(-4.0f, 4.0f), 12, 0}, quat(1, 0, 0, 0));
    }
    int frames = 0;
};

// Moves down the road a fixed step a frame by setting its position; leaves after 300 frames.
class RoadCar : public Behaviour {
  public:
    static void describe(TypeBuilder<RoadCar>&) {}
    void begin() override { step = random().range(0.04f, 0.08f); }
    void tick() override {
        SceneObject o = object();
        vec3 p = o.position();
        p.y -= step;
        o.setPosition(p);
        if (++age == 300) remove(o);
    }
    float step = 0.05f;
    int age = 0;
};

// Removes every car that drives into it.
class CleanUpArea : public Behaviour {
  public:
    static void describe(TypeBuilder<CleanUpArea>&) {}
    void zoneEnter(SceneObject other) override { remove(other); }
};

// Counts the cars that drive through it.
class PlayerArea : public Behaviour {
  public:
    static void describe(TypeBuilder<PlayerArea>&) {}
    void zoneEnter(SceneObject) override { ++enters; }
    void zoneExit(SceneObject) override { ++exits; }
    int enters = 0, exits = 0;
};

const Registry& roadRegistry() {
    static const Registry r = [] {
        Registry reg;
        reg.add<RoadSpawner>("RoadSpawner");
        reg.add<RoadCar>("RoadCar");
        reg.add<CleanUpArea>("CleanUpArea");
        reg.add<PlayerArea>("PlayerArea");
        return reg;
    }();
    return r;
}

// The road's own objects (its spawner, player area and clean-up area) around x = `x`.
void addRoad(json& objects, const std::string& suffix, float x, int perFrame, int burst,
             int burstEvery) {
    objects.push_back({{"name", "Spawner" + suffix},
                       {"position", {x, 0, 0}},
                       {"behaviours", json::array({{{"type", "RoadSpawner"},
                                                    {"car", "@Car"},
                                                    {"perFrame", perFrame},
                                                    {"burst", burst},
                                                    {"burstEvery", burstEvery}}})}});
    objects.push_back({{"name", "Player" + suffix},
                       {"position", {x, 0, 0}},
                       {"box", {{"size", {10, 1}}, {"trigger", true}}},
                       {"behaviours", json::array({{{"type", "PlayerArea"}}})}});
    objects.push_back({{"name", "CleanUp" + suffix},
                       {"position", {x, -7, 0}},
                       {"box", {{"size", {10, 1}}, {"trigger", true}}},
                       {"behaviours", json::array({{{"type", "CleanUpArea"}}})}});
}

// `roads` roads side by side, 20 units apart: a car keeps within 4.2 units of its road's
// middle and an area within 5, so nothing of one road ever meets another's.
json roadScene(int perFrame, int burst, int burstEvery, int roads = 1) {
    json car = {{"tag", "enemy"},
                {"body", {{"gravityScale", 0}}},
                {"box", {{"size", {0.4, 0.8}}, {"trigger", true}}},
                {"behaviours", json::array({{{"type", "RoadCar"}}})}};
    json objects = json::array();
    for (int i = 0; i < roads; ++i)
        addRoad(objects, i == 0 ? "" : std::to_string(i), 20.0f * static_cast<float>(i), perFrame,
                burst, burstEvery);
    return {{"name", "road"},
            {"settings", {{"gravity", {0, 0}}}},
            {"objects", objects},
            {"templates", {{"Car", car}}}};
}

std::unique_ptr<Game> loadRoad(benchmark::State& state, int perFrame, int burst = 0,
                               int burstEvery = 0, int roads = 1) {
    GameOptions o;
    o.memoryPrefs = true;
    auto game = std::make_unique<Game>(roadRegistry(), o);
    std::string err;
    if (!game->loadSceneText(roadScene(perFrame, burst, burstEvery, roads).dump(), "road.json",
                             &err))
        state.SkipWithError(err.c_str());
    return game;
}

// Runs `warmUp` frames of `game` untimed (timing paused on entry), then records 600 timed
// frames.
FrameRecord warmThenRecord(benchmark::State& state, Game& game, int warmUp) {
    for (int i = 0; i < warmUp; ++i)
        game.frame(kDt);
    FrameRecord record(600);
    state.ResumeTiming();
    record.begin(game);
    for (int i = 0; i < 600; ++i)
        record.frame(game);
    record.end();
    return record;
}

void BM_Road(benchmark::State& state) {
    const int perFrame = static_cast<int>(state.range(0));
    Figures figures;
    for (auto _ : state) {
        state.PauseTiming();
        auto game = loadRoad(state, perFrame);
        const FrameRecord record = warmThenRecord(state, *game, 600); // the road fills up
        figures.add(record);
        state.PauseTiming();
        state.counters["live_cars"] = static_cast<double>(game->physics().bodyCount() - 2);
        game.reset();
        state.ResumeTiming();
    }
    figures.report(state);
}
// Eight cars a frame make about 2,100 live cars: the cost per car against one car a frame.
BENCHMARK(BM_Road)->Arg(1)->Arg(2)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Roads(benchmark::State& state) {
    const int roads = static_cast<int>(state.range(0));
    Figures figures;
    double cars = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto game = loadRoad(state, 1, 0, 0, roads);
        const FrameRecord record = warmThenRecord(state, *game, 600); // the roads fill up
        figures.add(record);
        state.PauseTiming();
        cars = static_cast<double>(game->physics().bodyCount()) - 2.0 * roads;
        game.reset();
        state.ResumeTiming();
    }
    figures.report(state);
    state.counters["live_cars"] = cars;
    // The thread's CPU time a frame per live car (callgrind gives the same in instructions).
    if (cars > 0 && figures.runs > 0)
        state.counters["cpu_us_per_car"] = figures.cpuUs / figures.runs / cars;
}
// Eight roads make about 2,250 live cars, each meeting as many others as on one road.
BENCHMARK(BM_Roads)->Arg(1)->Arg(2)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RoadBurst(benchmark::State& state) {
    Figures figures;
    double burstOverMedian = 0, cpuBurstOverMedian = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto game = loadRoad(state, 1, 50, 60);
        const FrameRecord record = warmThenRecord(state, *game, 610);
        figures.add(record);
        // The spawner's frame count is 610 + i + 1 in frame i: bursts fall on the frames where
        // that is a multiple of 60; the burst's frame and the next one (its first step) count.
        std::vector<double> quiet, burst, quietCpu, burstCpu;
        for (size_t i = 0; i < record.times().size(); ++i) {
            const size_t f = 610 + i + 1;
            const bool inBurst = f % 60 == 0 || f % 60 == 1;
            (inBurst ? burst : quiet).push_back(record.times()[i]);
            (inBurst ? burstCpu : quietCpu).push_back(record.costs()[i].cpu);
        }
        burstOverMedian += *std::max_element(burst.begin(), burst.end()) / quantileOf(quiet, 0.5);
        cpuBurstOverMedian +=
            *std::max_element(burstCpu.begin(), burstCpu.end()) / quantileOf(quietCpu, 0.5);
    }
    figures.report(state);
    const double runs = static_cast<double>(state.iterations());
    state.counters["burst_over_median"] = burstOverMedian / runs;
    state.counters["cpu_burst_over_median"] = cpuBurstOverMedian / runs;
}
BENCHMARK(BM_RoadBurst)->Unit(benchmark::kMillisecond)->Iterations(5);

// ---------------------------------------------------------------- removing many at once

json crowdScene(int n) {
    json objects = json::array();
    for (int i = 0; i < n; ++i)
        objects.push_back({{"name", "Car" + std::to_string(i)},
                           {"position", {i % 50, i / 50, 0}},
                           {"body", {{"gravityScale", 0}}},
                           {"box", {{"size", {0.4, 0.4}}, {"trigger", true}}},
                           {"behaviours", json::array({{{"type", "RoadCar"}}})}});
    return {{"name", "crowd"}, {"settings", {{"gravity", {0, 0}}}}, {"objects", objects}};
}

void BM_RemoveAtOnce(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string text = crowdScene(n).dump();
    double ratio = 0, removalUs = 0, cpuRatio = 0;
    for (auto _ : state) {
        state.PauseTiming();
        GameOptions o;
        o.memoryPrefs = true;
        Game game(roadRegistry(), o);
        std::string err;
        if (!game.loadSceneText(text, "crowd.json", &err)) {
            state.SkipWithError(err.c_str());
            return;
        }
        for (int i = 0; i < 10; ++i)
            game.frame(kDt);
        // Normal frames of the scene, against the removal frame, by wall clock and by CPU time.
        std::vector<double> normal, normalCpu;
        for (int i = 0; i < 21; ++i) {
            const FrameCost c = measuredFrame(game);
            normal.push_back(c.wall);
            normalCpu.push_back(c.cpu);
        }
        std::sort(normal.begin(), normal.end());
        std::vector<SceneObject> all;
        for (uint32_t r : game.roots())
            all.push_back(game.handle(r));
        state.ResumeTiming();
        const double c0 = threadSeconds();
        const auto t0 = Clock::now();
        for (SceneObject& s : all)
            game.remove(s);
        game.frame(kDt);
        const double removal = seconds(t0, Clock::now());
        const double removalCpu = threadSeconds() - c0;
        state.PauseTiming();
        ratio += removal / normal[normal.size() / 2];
        cpuRatio += removalCpu / quantileOf(normalCpu, 0.5);
        removalUs += removal * 1e6;
        state.ResumeTiming();
    }
    state.counters["removal_over_frame"] = ratio / static_cast<double>(state.iterations());
    state.counters["cpu_removal_over_frame"] = cpuRatio / static_cast<double>(state.iterations());
    state.counters["removal_frame_us"] = removalUs / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RemoveAtOnce)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
} // namespace lr
