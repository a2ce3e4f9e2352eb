#pragma once
// What happened in the game, as the rules announce it: a pickup taken, a crash, a life lost, a
// level lost or won, a shot fired. The rule that makes a thing happen announces it at that
// very place, so the sound, the drawing's effects and the autopilot learn what happened from
// the rules' own word instead of guessing it from tags or from the change of a score.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "host/object.h"

namespace lr {

/// One thing that happened, announced by the rule that made it happen.
struct GameEvent {
    enum class Kind : uint8_t {
        Pickup,     ///< the player took a score pickup: `other` the pickup, `value` its points
        Hit,        ///< a touch of the player cost points: `other` the player, `value` the points
        Crash,      ///< the player crashed into traffic or a barrier: `other` what it hit
        LifeLost,   ///< a rule took a life: `value` the lives left after it
        Lost,       ///< the level's result state fell from in play to lost
        EndReached, ///< the level's result state became "end reached": the score decides
        Won,        ///< the win panel came up with `value` stars (again when the count changes)
        GameOver,   ///< the game-over panel came up
        Shot,       ///< a shot was fired: `other` the copy of the shot
    };
    Kind kind = Kind::Pickup;
    /// The object whose rule made it happen (the player's car for a pickup or a crash, the
    /// enemy for a hit, the shooter for a shot); empty when a state changed on its own.
    SceneObject subject;
    SceneObject other;
    int32_t value = 0;
};

/// The events of the running game, frame by frame, in a fixed room: announcing never
/// allocates. What is announced during a frame (or between two frames) is published at the
/// end of that frame, after its removals and scene load and before the frontend draws, and
/// stays readable until the end of the next frame. Handles in the events read as empty once
/// their objects are gone.
class GameEvents {
  public:
    /// Events one frame holds; any beyond are dropped and counted.
    static constexpr size_t kCapacity = 64;

    /// Announces that something happened (see GameEvent for what each kind names).
    void announce(GameEvent::Kind kind, SceneObject subject = {}, SceneObject other = {},
                  int32_t value = 0);
    /// The events of the frame that ended last, in the order they were announced.
    std::span<const GameEvent> lastFrame() const {
        return {frames_[published_].data(), count_[published_]};
    }
    /// Whether the frame that ended last announced an event of this kind.
    bool happened(GameEvent::Kind kind) const;
    /// Events dropped because a frame announced more than kCapacity.
    uint64_t dropped() const { return dropped_; }
    /// Called by the game at the end of every frame: the events announced since the last call
    /// become the frame's list, and the list of the frame before is cleared for new ones.
    void endFrame();

  private:
    std::array<std::array<GameEvent, kCapacity>, 2> frames_{};
    std::array<size_t, 2> count_{};
    size_t published_ = 0; // the other one collects
    uint64_t dropped_ = 0;
};

} // namespace lr
