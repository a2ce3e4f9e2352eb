#pragma once
// Drawing a game frame with SDL's renderer: the window frontend and headless screenshots.
// One drawing function serves both, so a screenshot shows exactly what the window shows.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/frontends.h"
#include "app/screen.h"
#include "host/math.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Window;

namespace lr {
class Game;
class SceneObject;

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

/// Gives the window the game's icon (icon.png of the first art folder that has one); a window
/// without it keeps the desktop's default.
void setWindowIcon(SDL_Window* window, const std::vector<std::filesystem::path>& artDirs);

/// Draws the current frame of `game` into `renderer` at `view`: the camera's background,
/// world sprites (by draw order, then scene order) through the main camera, then the UI canvas.
/// Only objects active in the hierarchy are drawn; sprites only while visible.
void drawFrame(Game& game, SDL_Renderer* renderer, DrawCache& cache, const ScreenView& view);
/// A one-line notice across the top of the game screen, white on dark red (a scene that
/// could not be loaded).
void drawNotice(SDL_Renderer* renderer, DrawCache& cache, const ScreenView& view,
                const std::string& text);

/// The ring of the menus' keyboard focus around `button` (its image, or its label's box).
void drawFocusRing(Game& game, SDL_Renderer* renderer, const ScreenView& view, SceneObject button);

/// Draws the current frame with SDL's software renderer (no display needed) and writes it as
/// a PNG of the game's screen size. False with a message when it cannot.
bool writeScreenshot(Game& game, const std::filesystem::path& file, std::string* error);

/// Screenshots of one run, drawn by one software renderer that follows the run frame by frame,
/// so that a picture shows the drawing effects playing at its frame.
class ScreenshotCamera final : public Screenshots {
  public:
    explicit ScreenshotCamera(Game& game);
    ~ScreenshotCamera() override;
    ScreenshotCamera(const ScreenshotCamera&) = delete;
    ScreenshotCamera& operator=(const ScreenshotCamera&) = delete;
    /// Call after each frame of the game.
    void observe() override;
    /// Draws the current frame and writes it as a PNG; false with a message when it cannot.
    bool write(const std::filesystem::path& file, std::string* error) override;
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
