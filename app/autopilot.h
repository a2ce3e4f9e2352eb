#pragma once
// `lanerush check --play`: an autopilot that plays level scenes headless through the input a
// player has (touches, the pointer, the axes, keys) and reports how each level ended. It
// stands outside the game's rules: it looks at the scene to decide where to steer, but it
// never writes game state.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace lr {
class InputRecorder;
class NonPlayer;
class SceneCache;
class UIManager;

/// How a played level ended.
struct PlayResult {
    std::string level;
    bool won = false;
    int stars = 0;
    int32_t score = 0;
    uint64_t frames = 0;
    std::string controller; ///< the steering the autopilot found on the player's car
};

struct AutopilotOptions {
    uint64_t seed = 1;
    double dt = 1.0 / 60.0;
    uint64_t maxFrames = 60 * 60 * 5; ///< a level still running after this counts as lost
    bool idle = false;                ///< no input at all: a player who never touches the screen
    /// Scores every plan to the end instead of giving up on those that can no longer win: the
    /// same choices, many times slower (the reference the quick search is tested against).
    bool exhaustive = false;
    /// Seconds between what the autopilot sees and what its hands do: a slower player.
    double reactionDelay = 0;
    /// A player who does not look at the road and only follows a fixed plan of moves (a parked
    /// car, a repeated swipe); null for the autopilot.
    NonPlayer* nonPlayer = nullptr;
    /// Records the run's input, frame by frame, as an input script a replay can play.
    InputRecorder* recorder = nullptr;
    /// The level's scene as other runs have read it (null: the run reads it itself).
    std::shared_ptr<SceneCache> sceneCache;
};

class Game;

/// The autopilot on its own, for a caller that runs the frames itself (benchmarks of real
/// play): before each frame it sets that frame's input as `lanerush check --play` does.
class LevelPilot {
  public:
    /// `exhaustive`: score every plan to the end (see AutopilotOptions::exhaustive).
    explicit LevelPilot(Game& game, bool exhaustive = false);
    ~LevelPilot();
    LevelPilot(const LevelPilot&) = delete;
    LevelPilot& operator=(const LevelPilot&) = delete;
    void beforeFrame();
    /// A player's hands without the autopilot's eyes: steers this frame toward world x =
    /// `goal` with the level's own controller (touch, stick, axis or screen halves).
    void steerToward(float goal);
    /// Lets go of everything: no finger down, no stick, no axis, no key.
    void letGo();
    /// The player's car's x, or 0 before the car is found.
    float carX();
    /// The autopilot's choices reach its hands `seconds` later (0: at once).
    void setReactionDelay(double seconds, double dt);
    /// The steering found on the player's car ("finger", "joystick+shots", …).
    std::string controllerName() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/// Plays one level (a scene name or file) to its result panel.
PlayResult playLevel(const std::string& level, const std::vector<std::filesystem::path>& sceneDirs,
                     const AutopilotOptions& options = {});

/// Plays one level with the autopilot and writes its input to `file` as an input script
/// (`lanerush check --play LEVEL --record FILE`); prints the result line. Returns 0 when the
/// level was won, 1 when lost, 2 when the scene or the file failed.
int recordLevel(const std::string& level, const std::vector<std::filesystem::path>& sceneDirs,
                const std::string& file, std::ostream& out, std::ostream& err);

/// The level's referee (its UIManager) once the scene has loaded, or null.
UIManager* findReferee(Game& game);

} // namespace lr
