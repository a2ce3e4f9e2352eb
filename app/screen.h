#pragma once
// Where the game's screen lands in an output (a window or a picture), the canvas of the UI, the
// art and sound folders, and the button under a point: what the window, the screenshots and
// the input need alike, without any drawing library.
#include <filesystem>
#include <string_view>
#include <vector>

#include "host/math.h"

namespace lr {
class Game;
class SceneObject;

/// Where the game's screen lands in an output (window or picture): the game's screen point
/// (x, y) (pixels, origin bottom-left, y up) is output pixel (left + x·scale,
/// top + (screenHeight − y)·scale) (origin top-left, y down).
struct ScreenView {
    float left = 0, top = 0, scale = 1;
    vec2 screen{1080, 1920}; ///< the game's screen size
    /// Output pixel of a game screen point.
    vec2 toOutput(vec2 p) const { return {left + p.x * scale, top + (screen.y - p.y) * scale}; }
    /// Game screen point of an output pixel.
    vec2 toScreen(vec2 out) const {
        return {(out.x - left) / scale, screen.y - (out.y - top) / scale};
    }
};
/// Fits a game screen into an output of `width` × `height` pixels, keeping its aspect: the
/// bars left over (letterbox) are shared equally on both sides.
ScreenView letterbox(vec2 screen, float width, float height);

/// Canvas units per game screen pixel: the 1080 × 1920 canvas scaled uniformly to fit the screen.
float canvasScale(vec2 screen);
/// Game screen point of a canvas point (origin at the screen centre, y up).
vec2 canvasToScreen(vec2 canvas, vec2 screen);
/// Canvas point of a game screen point.
vec2 screenToCanvas(vec2 point, vec2 screen);

/// Folders named `folder` ("art", "sounds") beside each scene folder, then in the game's data
/// folders (app/data_places.h);
/// only those that exist, without repeats.
std::vector<std::filesystem::path> assetDirs(const std::vector<std::filesystem::path>& sceneDirs,
                                             std::string_view folder);

/// The topmost UI element under a game screen point that takes clicks: an active button, or
/// a visible image that covers what is below it. The press goes to the nearest button at or
/// above that element; empty when there is none or it is not interactable.
SceneObject buttonAt(Game& game, vec2 screenPoint);

} // namespace lr
