// Physics costs: a busy road of 500 cars moved by setting their transforms (dynamic bodies
// without gravity, as the scenes make them) driving through 50 trigger areas.
//
// BM_RoadFrame runs whole frames (behaviours, body sync, Box2D, contact delivery) and reports
// them against the time Box2D's own Step took in the same frames (frame_over_step), and the
// heap allocations per frame once the contacts have settled.
// BM_RoadPhysicsStep calls only the physics layer's step on the same world, so its overhead
// over Box2D (step_over_box2d) is seen without the behaviours and delivery around it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "alloc_counter.h"
#include "host/behaviour.h"
#include "host/game.h"

namespace lr {
namespace {

using nlohmann::json;

constexpr int kLanes = 25;
constexpr int kCarsPerLane = 20;
constexpr float kLaneHalfLength = 20; // cars wrap around from +20 to -20
constexpr int kAreasPerLane = 2;

// Drives along its lane by setting its position every frame and counts the areas it crosses.
class LaneCar : public Behaviour {
  public:
    float speed = 4;
    int enters = 0, exits = 0;
    static void describe(TypeBuilder<LaneCar>& t) { t.field("speed", &LaneCar::speed); }
    void tick() override {
        SceneObject o = object();
        vec3 p = o.position();
        p.x += speed * deltaTime();
        if (p.x > kLaneHalfLength) p.x -= 2 * kLaneHalfLength;
        o.setPosition(p);
    }
    void zoneEnter(SceneObject) override { ++enters; }
    void zoneExit(SceneObject) override { ++exits; }
};

// Counts the physics steps, so Box2D's time can be summed per frame.
class StepCounter : public Behaviour {
  public:
    int steps = 0;
    static void describe(TypeBuilder<StepCounter>&) {}
    void physicsTick() override { ++steps; }
};

const Registry& physicsRegistry() {
    static const Registry r = [] {
        Registry reg;
        reg.add<LaneCar>("LaneCar");
        reg.add<StepCounter>("StepCounter");
        return reg;
    }();
    return r;
}

json roadScene() {
    json objects = json::array();
    objects.push_back({{"name", "Steps"}, {"behaviours", {{{"type", "StepCounter"}}}}});
    for (int lane = 0; lane < kLanes; ++lane) {
        const float y = static_cast<float>(lane);
        for (int a = 0; a < kAreasPerLane; ++a)
            objects.push_back({{"name", "Area" + std::to_string(lane) + "_" + std::to_string(a)},
                               {"position", {a == 0 ? -10.0f : 10.0f, y}},
                               {"box", {{"size", {2, 0.8}}, {"trigger", true}}}});
        for (int c = 0; c < kCarsPerLane; ++c) {
            const float x = -kLaneHalfLength + 2.0f * static_cast<float>(c) + 0.5f * (lane % 4);
            objects.push_back({{"name", "Car" + std::to_string(lane) + "_" + std::to_string(c)},
                               {"position", {x, y, 0}},
                               {"body", {{"gravityScale", 0}}},
                               {"box", {{"size", {0.4, 0.4}}}},
                               {"behaviours", {{{"type", "LaneCar"}, {"speed", 4}}}}});
        }
    }
    return {{"name", "road"}, {"settings", {{"gravity", {0, 0}}}}, {"objects", objects}};
}

std::unique_ptr<Game> loadRoad(benchmark::State& state) {
    GameOptions o;
    o.memoryPrefs = true;
    auto game = std::make_unique<Game>(physicsRegistry(), o);
    std::string err;
    if (!game->loadSceneText(roadScene().dump(), "road.json", &err))
        state.SkipWithError(err.c_str());
    game->physics().setStepTiming(true);
    return game;
}

void BM_RoadFrame(benchmark::State& state) {
    auto game = loadRoad(state);
    // Twelve seconds: every car has lapped once, so every contact has been made before.
    for (int i = 0; i < 720; ++i)
        game->frame(1.0 / 60);
    const auto* counter = game->find("Steps").get<StepCounter>();
    int64_t frames = 0;
    double box2dSeconds = 0;
    const uint64_t allocs = bench::allocationCount();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const int before = counter->steps;
        game->frame(1.0 / 60);
        // At 60 frames a second and 50 steps, a frame runs zero or one step.
        if (counter->steps != before) box2dSeconds += game->physics().lastBox2dStepSeconds();
        ++frames;
    }
    const double frameSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double perFrame = static_cast<double>(frames);
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::allocationCount() - allocs) / perFrame;
    state.counters["frame_us"] = frameSeconds / perFrame * 1e6;
    state.counters["box2d_step_us"] = box2dSeconds / perFrame * 1e6;
    state.counters["frame_over_step"] = box2dSeconds > 0 ? frameSeconds / box2dSeconds : 0;
    state.counters["bodies"] = static_cast<double>(game->physics().bodyCount());
}
BENCHMARK(BM_RoadFrame)->Unit(benchmark::kMicrosecond)->MinTime(2);

void BM_RoadPhysicsStep(benchmark::State& state) {
    auto game = loadRoad(state);
    for (int i = 0; i < 720; ++i)
        game->frame(1.0 / 60);
    // The cars, moved here as their behaviours would, one step's worth at a time.
    std::vector<SceneObject> cars;
    for (int lane = 0; lane < kLanes; ++lane)
        for (int c = 0; c < kCarsPerLane; ++c)
            cars.push_back(game->find("Car" + std::to_string(lane) + "_" + std::to_string(c)));
    std::vector<ContactEvent> events;
    events.reserve(1024);
    double box2dSeconds = 0, stepSeconds = 0;
    int64_t steps = 0;
    const uint64_t allocs = bench::allocationCount();
    for (auto _ : state) {
        state.PauseTiming();
        for (SceneObject& car : cars) {
            vec3 p = car.position();
            p.x += 4 * 0.02f;
            if (p.x > kLaneHalfLength) p.x -= 2 * kLaneHalfLength;
            car.setPosition(p);
        }
        events.clear();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        game->physics().step(0.02f, events);
        stepSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        box2dSeconds += game->physics().lastBox2dStepSeconds();
        ++steps;
    }
    const double perStep = static_cast<double>(steps);
    state.counters["allocs_per_step"] =
        static_cast<double>(bench::allocationCount() - allocs) / perStep;
    state.counters["step_us"] = stepSeconds / perStep * 1e6;
    state.counters["box2d_step_us"] = box2dSeconds / perStep * 1e6;
    state.counters["step_over_box2d"] = box2dSeconds > 0 ? stepSeconds / box2dSeconds : 0;
}
BENCHMARK(BM_RoadPhysicsStep)->Unit(benchmark::kMicrosecond)->MinTime(2);

} // namespace
} // namespace lr
