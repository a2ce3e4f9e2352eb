#pragma once
// `lanerush play`: the game in a window.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/math.h"

namespace lr {
class Game;

struct PlayOptions {
    std::string scene; ///< empty: the first scene of the build
    std::string dataDir;
    std::vector<std::filesystem::path> sceneDirs;
    int width = 540, height = 960;
    bool memoryPrefs = false; ///< keep the stores in a temporary folder (tests)
    bool audio = true;        ///< open the sound device
    uint64_t frames = 0;      ///< stop after this many frames; 0 plays until the window closes
    bool echoLog = false;     ///< echo the debug log to stderr
};
/// Opens the window and plays until it is closed. Returns the exit status.
int playWindow(const PlayOptions& options);

/// One window playing one game, frame by frame: what `lanerush play` runs, open to tests that
/// push SDL events into it. The game's screen is 1080 × 1920 whatever the window's size; the
/// window shows it letterboxed.
class PlaySession {
  public:
    /// Opens the window and loads the first scene; nullptr with a message when it cannot.
    static std::unique_ptr<PlaySession> open(const PlayOptions& options, std::string* error);
    ~PlaySession();
    PlaySession(const PlaySession&) = delete;
    PlaySession& operator=(const PlaySession&) = delete;

    /// One frame of `dt` real seconds: the window's events, the game's frame, drawing and
    /// sound. False once the window was closed or the game asked to quit.
    bool step(double dt);
    /// Plays until the window closes (or `frames` have run) with the real frame time, at most
    /// 0.1 s a frame; then writes the stores.
    void run();
    Game& game();
    /// SDL's id of the window, for events addressed to it.
    uint32_t windowId() const;
    /// The window point (window coordinates, y down) that shows a game screen point.
    vec2 windowPointOf(vec2 screenPoint) const;

    struct Impl;

  private:
    explicit PlaySession(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};
} // namespace lr
