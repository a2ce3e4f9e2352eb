// Host costs: hook dispatch with sequence bookkeeping, spawning and removing copies, loading a
// scene file, and heap allocations per frame in steady state.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "alloc_counter.h"
#include "host/behaviour.h"
#include "host/game.h"

namespace lr {
namespace {

// A one-letter stem and a number, appended: GCC 12 at -O3 wrongly warns (-Wrestrict) on
// "O" + std::to_string(i).
std::string numbered(const char* stem, int n) {
    std::string s = stem;
    s += std::to_string(n);
    return s;
}

using nlohmann::json;

// A behaviour that does a little work every frame and keeps one timed sequence waiting.
class Ticker : public Behaviour {
  public:
    float step = 0.01f;
    SceneObject other;
    static void describe(TypeBuilder<Ticker>& t) {
        t.field("step", &Ticker::step).field("other", &Ticker::other);
    }
    void begin() override { start(loop()); }
    void tick() override { acc += step * deltaTime(); }
    Sequence loop() {
        for (;;)
            co_await wait(1000);
    }
    float acc = 0;
};

const Registry& benchRegistry() {
    static const Registry r = [] {
        Registry reg;
        reg.add<Ticker>("Ticker");
        return reg;
    }();
    return r;
}

std::unique_ptr<Game> makeGame() {
    GameOptions o;
    o.memoryPrefs = true;
    return std::make_unique<Game>(benchRegistry(), o);
}

json scene(int objects) {
    json list = json::array();
    for (int i = 0; i < objects; ++i)
        list.push_back({{"name", numbered("O", i)},
                        {"position", {i % 10, i / 10, 0}},
                        {"sprite", {{"colour", {1, 0, 0, 1}}}},
                        {"behaviours", json::array({{{"type", "Ticker"}, {"step", 0.5}}})}});
    json car = {
        {"tag", "enemy"},
        {"behaviours", json::array({{{"type", "Ticker"}, {"other", "./A"}}, {{"type", "Ticker"}}})},
        {"children", json::array({{{"name", "A"}},
                                  {{"name", "B"}},
                                  {{"name", "C"}, {"children", json::array({{{"name", "D"}}})}}})}};
    return {{"name", "bench"}, {"objects", list}, {"templates", {{"Car", car}}}};
}

void BM_FrameOf1000TickingBehaviours(benchmark::State& state) {
    auto game = makeGame();
    std::string err;
    if (!game->loadSceneText(scene(1000).dump(), "bench.json", &err))
        state.SkipWithError(err.c_str());
    for (int i = 0; i < 10; ++i)
        game->frame(1.0 / 60); // begin, sequences started
    uint64_t allocs = bench::allocationCount();
    int64_t frames = 0;
    for (auto _ : state) {
        game->frame(1.0 / 60);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::allocationCount() - allocs) / static_cast<double>(frames);
    // Behaviours dispatched per second; 1e9 / this is the cost of one behaviour in ns.
    state.SetItemsProcessed(frames * 1000);
}
BENCHMARK(BM_FrameOf1000TickingBehaviours)->Unit(benchmark::kMicrosecond);

void BM_SpawnFiveObjectTemplate(benchmark::State& state) {
    auto game = makeGame();
    std::string err;
    game->loadSceneText(scene(1).dump(), "bench.json", &err);
    SceneObject tmpl = game->find("@Car");
    std::vector<SceneObject> made;
    made.reserve(100000);
    for (auto _ : state)
        made.push_back(game->spawn(tmpl, {0, 0, 0}, quat(1, 0, 0, 0)));
    for (auto& m : made)
        game->remove(m);
    game->frame(0);
}
BENCHMARK(BM_SpawnFiveObjectTemplate)->Unit(benchmark::kMicrosecond);

void BM_RemoveFiveObjectCopy(benchmark::State& state) {
    auto game = makeGame();
    std::string err;
    game->loadSceneText(scene(1).dump(), "bench.json", &err);
    SceneObject tmpl = game->find("@Car");
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<SceneObject> made;
        for (int i = 0; i < 100; ++i)
            made.push_back(game->spawn(tmpl, {0, 0, 0}, quat(1, 0, 0, 0)));
        state.ResumeTiming();
        for (auto& m : made)
            game->remove(m);
        game->frame(0); // removals happen at the end of the frame
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_RemoveFiveObjectCopy)->Unit(benchmark::kMicrosecond);

void BM_Load300ObjectScene(benchmark::State& state) {
    auto game = makeGame();
    std::string text = scene(300).dump(1);
    std::string err;
    for (auto _ : state)
        if (!game->loadSceneText(text, "bench.json", &err)) state.SkipWithError(err.c_str());
}
BENCHMARK(BM_Load300ObjectScene)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace lr
