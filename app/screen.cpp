/*
 * Maps points between screen, output and canvas, gathers asset folders, and finds the button under
 * a point. buttonAt ties these together: it turns the screen point into a canvas point, tests it
 * against the active elements and then climbs to the nearest button. The scale functions divide by
 * the screen size, so neither side may be zero.
 */
#include "app/screen.h"

#include <algorithm>
#include <cmath>

#include "app/active_walk.h"
#include "app/data_places.h"
#include "host/game.h"

namespace lr {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- the screen and the canvas

ScreenView letterbox(vec2 screen, float width, float height) {
    ScreenView v;
    v.screen = screen;
    // The smaller ratio makes both sides fit. A 1080 × 1920 screen in a 1080 × 1080 output gets
    // min(1, 0.5625) = 0.5625, so left is 236.25 and top is 0.
    v.scale = std::min(width / screen.x, height / screen.y);
    v.left = (width - screen.x * v.scale) / 2;
    v.top = (height - screen.y * v.scale) / 2;
    return v;
}

float canvasScale(vec2 screen) {
    // The larger ratio is the tighter side: a 540 × 1920 screen gives max(2, 1) = 2 canvas units a
    // pixel.
    return std::max(kCanvasSize.x / screen.x, kCanvasSize.y / screen.y);
}
vec2 canvasToScreen(vec2 canvas, vec2 screen) {
    return screen / 2.0f + canvas / canvasScale(screen);
}
vec2 screenToCanvas(vec2 point, vec2 screen) {
    return (point - screen / 2.0f) * canvasScale(screen);
}

std::vector<fs::path> assetDirs(const std::vector<fs::path>& sceneDirs, std::string_view folder) {
    std::vector<fs::path> candidates;
    for (auto& d : sceneDirs)
        candidates.push_back(d.parent_path() / folder);
    for (auto& root : dataRoots(DataPlaces::current()))
        candidates.push_back(root / folder);
    std::vector<fs::path> out;
    std::error_code ec;
    for (auto& c : candidates) {
        // Brings different spellings of one folder to the same path, so the search below finds
        // repeats; the first one keeps its place.
        fs::path p = fs::weakly_canonical(c, ec);
        if (ec || !fs::is_directory(p, ec)) continue;
        if (std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
    }
    return out;
}

// ---------------------------------------------------------------- hit test

namespace {
/// True when the screen point lies on the element's rectangle (`size` in canvas units).
bool covers(Game& game, uint32_t index, vec2 size, vec2 canvasPoint) {
    SceneObject o = game.handle(index);
    vec3 s = o.lossyScale();
    // Turns the point back by the element's rotation, so the sizes compare along its own axes.
    // Edges count as inside.
    vec3 local = glm::inverse(o.rotation()) * (vec3(canvasPoint, 0) - vec3(vec2(o.position()), 0));
    return std::abs(local.x) * 2 <= size.x * std::abs(s.x) &&
           std::abs(local.y) * 2 <= size.y * std::abs(s.y);
}
} // namespace

SceneObject buttonAt(Game& game, vec2 screenPoint) {
    vec2 p = screenToCanvas(screenPoint, game.screenSize());
    uint32_t top = UINT32_MAX;
    // Later hits replace earlier ones, so the last element walked wins. A label's size counts only
    // for a button without an image.
    forEachActive(game, [&](uint32_t i, ObjectData& d) {
        if (d.image && (d.button || d.image->colour.a > 0) && covers(game, i, d.image->size, p))
            top = i;
        else if (!d.image && d.button && d.label && covers(game, i, d.label->size, p))
            top = i;
    });
    // The first button on the way up decides: if it is not interactable, no button further up is
    // tried.
    for (uint32_t i = top; i != UINT32_MAX; i = game.dataAt(i).parent) {
        ObjectData& d = game.dataAt(i);
        if (d.button) return d.button->interactable ? game.handle(i) : SceneObject{};
    }
    return {};
}

} // namespace lr
