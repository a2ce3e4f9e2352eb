#pragma once
// `lanerush play`: the game in a window.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/math.h"
#include "host/object.h"

namespace lr {
class Game;
class Log;

struct PlayOptions {
    std::string scene; ///< empty: the first scene of the build
    std::string dataDir;
    std::vector<std::filesystem::path> sceneDirs;
    /// The window's size; 0 × 0: the remembered size, else the largest of the game's shape
    /// that the display holds. A size too large for the display shrinks to fit it.
    int width = 0, height = 0;
    bool fullscreen = false; ///< start full screen (F11 and Alt+Enter switch it)
    /// Where the window's size and full-screen state are remembered (app/window_setting.h);
    /// empty: nothing is read or written.
    std::string windowSettingFile;
    bool memoryPrefs = false; ///< keep the stores in a temporary folder (tests)
    bool audio = true;        ///< open the sound device
    uint64_t frames = 0;      ///< stop after this many game frames; 0 plays until the window closes
    /// Seed of the game's random generator; without it a random one, or 1 (the headless
    /// runner's default) when recording or replaying.
    std::optional<uint64_t> seed;
    /// Write the session's input to this file as an input script. Recording and replaying
    /// keep the stores in a fresh temporary folder, as a headless run does, so that a replay
    /// starts from the same progress.
    std::string recordFile;
    /// Play this input script instead of the player's input; the play ends after its last frame.
    std::string replayFile;
    bool echoWindowLog = true; ///< the window's own messages to stderr
    bool echoLog = false;      ///< echo the debug log to stderr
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

    /// One display frame, `dt` real seconds after the last: the window's events, the game
    /// frames of 1/60 s that fell due (docs/frontend.md), drawing and sound. False once the
    /// window was closed, the game asked to quit, the frame limit or a replay's end came.
    bool step(double dt);
    /// The same, with the time in ticks of the loop's clock (`ticksPerSecond`).
    bool displayFrame(uint64_t elapsedTicks);
    uint64_t ticksPerSecond() const;
    /// Game frames run so far.
    uint64_t gameFrames() const;
    /// True while the game waits for the window to come back (focus lost, minimised).
    bool paused() const;
    /// The window's own messages: renderer, stalls, pauses.
    const Log& windowLog() const;
    /// The notice shown across the top of the game now (a scene that failed to load, a link
    /// that could not be opened); empty when there is none.
    std::string_view notice() const;
    /// Writes the stores and the recording (also done when the session ends); false with a
    /// message when the recording cannot be written.
    bool finish(std::string* error);
    /// Plays until the window closes (or the play ends) on the real clock; then finishes.
    /// False when the recording could not be written.
    bool run();
    Game& game();
    /// SDL's id of the window, for events addressed to it.
    uint32_t windowId() const;
    /// The window point (window coordinates, y down) that shows a game screen point.
    vec2 windowPointOf(vec2 screenPoint) const;
    /// Whether the mouse cursor shows: hidden while a level is played and the mouse rests.
    bool cursorShown() const;
    /// Whether the window is full screen now.
    bool fullscreen() const;
    /// The gamepads open now (opened when plugged in, closed when pulled out).
    size_t gamepadCount() const;
    /// The button the menus' keyboard focus is on while it shows; empty otherwise.
    SceneObject focusedButton();
    /// Called before each game frame, after the player's input for it is taken, so that a
    /// tool (the browser page's autopilot for its tests) can set that frame's input instead.
    /// Null (the default): the player's input stands.
    void setBeforeGameFrame(std::function<void(Game&)> hook);

    struct Impl;

  private:
    explicit PlaySession(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};
} // namespace lr
