// Fuzz target: an input script as `lanerush run --input` reads it. A script that passes is
// applied, frame by frame, to a small level (at most a few frames, whatever frames it names).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "app/headless.h"
#include "app/setup.h"
#include "host/game.h"

namespace {

constexpr const char* kScene = R"({
  "name": "fuzzlevel",
  "objects": [
    {"name": "Camera", "camera": {"size": 5}},
    {"name": "Player", "tag": "Buzz", "position": [0, -3],
     "body": {"type": "dynamic", "gravityScale": 0}, "box": {"size": [0.5, 1]},
     "behaviours": [{"type": "swipe"}]},
    {"name": "Canvas", "ui": true, "children": [
      {"name": "PauseButton", "image": {"size": [100, 100]}, "label": {"text": "II"}}]}
  ]
})";

constexpr size_t kMaxFramesRun = 8;

std::unique_ptr<lr::Game> makeGame() {
    lr::GameOptions go;
    go.memoryPrefs = true;
    go.seed = 3;
    auto g = std::make_unique<lr::Game>(lr::gameRegistry(), go);
    g->loadSceneText(kScene, "fuzzlevel.json");
    return g;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::unique_ptr<lr::Game> game = makeGame();
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string why;
    auto script = lr::parseInputScript(text, "fuzz-input.json", &why);
    if (!script) return 0;
    size_t run = 0;
    for (auto& [frame, actions] : script->frames) {
        if (run++ == kMaxFramesRun) break;
        for (auto& a : actions)
            lr::applyFrameActions(*game, a);
        game->frame(1.0f / 60.0f);
    }
    // The next input starts from a fresh level.
    game->loadSceneText(kScene, "fuzzlevel.json");
    return 0;
}
