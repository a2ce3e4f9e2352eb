#pragma once
// One driver for every way the game is played: the window, the headless runner, the autopilot
// and the browser page. It opens a game (its options, its store and the store's key, the first
// scene) and runs its frames one at a time: the frame's input from an input script, a recorder
// watching the input, and the frontend's hooks just before and just after each frame. How
// often a frame runs is the caller's: the headless runner and the autopilot run them back to
// back, the window's loop (app/frame_loop.h) as real time falls due.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/frame_hooks.h"
#include "app/input_script.h"
#include "app/recording.h"
#include "host/game.h"
#include "host/math.h"
#include "host/prefs.h"

namespace lr {

struct DriverOptions {
    std::string scene; ///< a scene name or file; empty: the first scene of the build
    uint64_t seed = 1;
    vec2 screen{1080, 1920};
    /// Searched in order for scene names; empty: the running program's (defaultSceneDirs).
    std::vector<std::filesystem::path> sceneDirs;
    /// Keep the stores in a temporary folder that goes with the game: the player's progress
    /// is left alone. Otherwise the stores live in `dataDir` (empty: the default data folder).
    bool memoryPrefs = false;
    std::string dataDir;
    /// Who writes the stores: the browser has no threads, its frame loop writes them.
    PrefsWriter writer = PrefsWriter::Thread;
    /// Seconds between a change to the stores and its write; unset: the store's own delay.
    std::optional<double> storeDelay;
    /// Scenes read once and shared with other games (null: every load reads its scene).
    std::shared_ptr<SceneCache> sceneCache;
    /// Echo the debug log to stderr, with the lines the game logged while it started.
    bool echoLog = false;
    /// Game frames played in all (0: no limit).
    uint64_t frameLimit = 0;
    /// Plays these frame actions as the input, each just before its frame.
    std::optional<InputScript> script;
    /// The play ends after the script's last frame (a replay); otherwise the frames go on
    /// without scripted input.
    bool endWithScript = false;
};

class GameDriver {
  public:
    /// Opens a game and loads its first scene; null with a message when the store cannot be
    /// opened or the scene cannot be loaded. `platform`: the game's services (null: the
    /// headless ones). `prepare` runs once the game exists, before the scene loads (the
    /// platform reaches the game's log there). The start lines of an echoed log go to `echo`.
    static std::unique_ptr<GameDriver> open(DriverOptions options,
                                            std::unique_ptr<Platform> platform, std::string* error,
                                            std::ostream& echo,
                                            const std::function<void(Game&)>& prepare = {});
    /// Drives a game made elsewhere (tests) with the same frames.
    explicit GameDriver(Game& game, uint64_t frameLimit = 0);
    ~GameDriver();
    GameDriver(const GameDriver&) = delete;
    GameDriver& operator=(const GameDriver&) = delete;

    Game& game() { return *game_; }
    const Game& game() const { return *game_; }
    /// The scene the game started with.
    const std::string& startScene() const { return options_.scene; }
    uint64_t seed() const { return options_.seed; }
    /// True while an input script plays the game's input (a replay or a scripted run).
    bool scripted() const { return script_ != nullptr; }
    /// The frame actions of game frame `frame` ask for a state dump after it.
    bool dumpAfter(uint64_t frame) const { return script_ && script_->dumpsAfter(frame); }

    /// Who is called around each frame (null: nobody). Not owned.
    void setHooks(FrameHooks* hooks) { hooks_ = hooks; }
    /// Records the game's input from now on, frame by frame (null: stops). Not owned.
    void record(InputRecorder* recorder);

    /// Runs the next game frame of `dt` seconds of game time: the script's input, the hook
    /// before, the frame, the hook after. False once the play ends: the script or a hook ended
    /// it (the frame did not run then), or it ran the last frame allowed, or the game asked to
    /// quit.
    bool frame(double dt = kGameFrameTime);
    /// Runs frames of `dt` until the play ends (a frame limit, a hook or a quit must end it).
    void run(double dt = kGameFrameTime);
    /// Game frames run so far.
    uint64_t frames() const { return frames_; }

    /// The last write of the stores; false with the message when what changed since the last
    /// save could not be written and is lost. Closing again does nothing.
    bool close(std::string* error);

  private:
    GameDriver(DriverOptions options, std::unique_ptr<Game> game);

    DriverOptions options_;
    std::unique_ptr<Game> owned_;
    Game* game_;
    std::unique_ptr<ScriptPlayer> script_;
    FrameHooks* hooks_ = nullptr;
    InputRecorder* recorder_ = nullptr;
    uint64_t frames_ = 0;
    bool closed_ = false;
};

} // namespace lr
