// Fuzz target: a scene file as the game reads it. The text is checked by the loader; a scene
// that passes is built and runs two frames, so building and the first hooks are covered too.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "app/setup.h"
#include "host/game.h"

namespace {

lr::Game& game() {
    // One game for the whole run: making a game per input would spend the time on its store.
    static std::unique_ptr<lr::Game> g = [] {
        lr::GameOptions go;
        go.memoryPrefs = true;
        go.seed = 7;
        return std::make_unique<lr::Game>(lr::gameRegistry(), go);
    }();
    return *g;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lr::Game& g = game();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (g.loadSceneText(text, "fuzz.json")) {
        g.frame(1.0f / 60.0f);
        g.frame(1.0f / 60.0f);
    }
    return 0;
}
