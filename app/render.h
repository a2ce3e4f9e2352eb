#pragma once
// Drawing a game frame with SDL's renderer: the window frontend and headless screenshots.
// One drawing function serves both, so a screenshot shows exactly what the window shows.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/math.h"

struct SDL_Renderer;
struct SDL_Surface;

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

/// Folders named `folder` ("art", "sounds") beside each scene folder, then in the source tree;
/// only those that exist, without repeats.
std::vector<std::filesystem::path> assetDirs(const std::vector<std::filesystem::path>& sceneDirs,
                                             std::string_view folder);

/// The topmost UI element under a game screen point that takes clicks: an active button, or
/// a visible image that covers what is below it. The press goes to the nearest button at or
/// above that element; empty when there is none or it is not interactable.
SceneObject buttonAt(Game& game, vec2 screenPoint);

/// What drawing keeps between frames for one SDL renderer: every picture of the art folders
/// (loaded once), the UI font at each pixel size, and the rendered text of each label,
/// re-rendered only when its text or size changes.
class DrawCache {
  public:
    DrawCache(SDL_Renderer* renderer, const std::vector<std::filesystem::path>& artDirs);
    ~DrawCache();
    DrawCache(const DrawCache&) = delete;
    DrawCache& operator=(const DrawCache&) = delete;
    /// Number of pictures loaded, and the number of label texts rendered since the start.
    size_t pictureCount() const;
    size_t textRenders() const;
    /// Picture names that objects asked for and no art folder holds, in the order first met.
    const std::vector<std::string>& missingPictures() const;
    /// Follows the frame the game has just run for the drawing effects (a pickup's pop and
    /// points, a crash's flash and shake, earned stars coming in one by one, a held button
    /// darker). drawFrame does it too; a caller that draws only some frames calls it on the
    /// others. Once per game frame; it changes nothing in the game.
    void observe(Game& game);
    /// The button the frontend sees held (touches on buttons never reach the game's input);
    /// without one, the drawing looks for a held touch or pointer in the game's input.
    void setHeldButton(SceneObject button);

    struct Impl;

  private:
    friend void drawFrame(Game&, SDL_Renderer*, DrawCache&, const ScreenView&);
    friend void drawNotice(SDL_Renderer*, DrawCache&, const ScreenView&, const std::string&);
    std::unique_ptr<Impl> impl_;
};

/// Draws the current frame of `game` into `renderer` at `view`: the camera's background,
/// world sprites (by draw order, then scene order) through the main camera, then the UI canvas.
/// Only objects active in the hierarchy are drawn; sprites only while visible.
void drawFrame(Game& game, SDL_Renderer* renderer, DrawCache& cache, const ScreenView& view);
/// A one-line notice across the top of the game screen, white on dark red (a scene that
/// could not be loaded).
void drawNotice(SDL_Renderer* renderer, DrawCache& cache, const ScreenView& view, const std::string& text);

/// Draws the current frame with SDL's software renderer (no display needed) and writes it as
/// a PNG of the game's screen size. False with a message when it cannot.
bool writeScreenshot(Game& game, const std::filesystem::path& file, std::string* error);

/// Screenshots of one run, drawn by one software renderer that follows the run frame by frame,
/// so that a picture shows the drawing effects playing at its frame.
class ScreenshotCamera {
  public:
    explicit ScreenshotCamera(Game& game);
    ~ScreenshotCamera();
    ScreenshotCamera(const ScreenshotCamera&) = delete;
    ScreenshotCamera& operator=(const ScreenshotCamera&) = delete;
    /// Call after each frame of the game.
    void observe();
    /// Draws the current frame and writes it as a PNG; false with a message when it cannot.
    bool write(const std::filesystem::path& file, std::string* error);
    /// Draws the current frame without writing it.
    bool draw(std::string* error);
    /// The cache of the drawing, empty when no renderer could be made.
    DrawCache* cache() { return cache_.get(); }
    /// The picture drawn last.
    SDL_Surface* surface() { return surface_; }

  private:
    Game& game_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<DrawCache> cache_;
};
} // namespace lr
