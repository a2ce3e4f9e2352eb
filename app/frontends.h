#pragma once
// What needs SDL (the window, the sound, the software renderer, reading pictures) lives in a
// module of its own, lanerush_sdl.so (installed in lib/lanerush/, beside the executable in the
// build tree), which the executable loads only
// when a command needs it (`play`, `run --screenshot`, and `check`, which reads the pictures
// for the contrast of texts): a headless run, `check --play` and `behaviours` start without
// SDL and the libraries it brings. The test and benchmark programs link the same code directly.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/math.h"

namespace lr {
class Game;
struct PlayOptions;

/// Screenshots of one run: follows the run frame by frame, so that a picture shows the
/// drawing effects playing at its frame.
class Screenshots {
  public:
    virtual ~Screenshots() = default;
    /// Call after each frame of the game.
    virtual void observe() = 0;
    /// Draws the current frame and writes it as a PNG; false with a message when it cannot.
    virtual bool write(const std::filesystem::path& file, std::string* error) = 0;
};

/// The frontends that need SDL.
class Frontends {
  public:
    /// `lanerush play`: opens the window and plays until it is closed; the exit status (2 with
    /// one line on stderr when there is no font to write with).
    virtual int playWindow(const PlayOptions& options) const = 0;
    /// A software renderer that draws the frames of `game` as the window would; nullptr with a
    /// one-line message when it cannot draw them (no font to write with).
    virtual std::unique_ptr<Screenshots> screenshots(Game& game, std::string* error) const = 0;
    /// The mean colour of each picture of the art folders (by name, the first folder wins),
    /// each pixel weighted by its cover.
    virtual std::map<std::string, Colour>
    pictureMeans(const std::vector<std::filesystem::path>& artDirs) const = 0;

  protected:
    ~Frontends() = default;
};

/// The frontends, loaded on first use; nullptr with a one-line message when they cannot be.
const Frontends* frontends(std::string* error);
/// The SDL frontends themselves (what the module returns, and what the tests link).
const Frontends& sdlFrontends();

/// The module's file name, looked for in its installed folder, or beside the executable in the
/// build tree (app/data_places.h).
inline constexpr const char* kFrontendModule = "lanerush_sdl.so";
/// The function the module exports: returns its frontends.
inline constexpr const char* kFrontendEntry = "lanerush_sdl_frontends";

} // namespace lr
