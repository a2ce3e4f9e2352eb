#pragma once
// Players who do not play: they make the same moves whatever comes down the road. A level that
// one of them wins can be won without looking at it, so `lanerush check --play` fails it.
#include <cstdint>
#include <string>
#include <vector>

namespace lr {
class LevelPilot;

class NonPlayer {
  public:
    /// Never touches the screen.
    static NonPlayer idle();
    /// One move to world x = `x` (held until the car is there, at most a few seconds), then
    /// hands off for good.
    static NonPlayer parker(float x);
    /// Swipes by `reach` to the left of where the car started, then as far to the right, each
    /// held `hold` seconds with `rest` seconds of no touch after it, over and over. A `reach`
    /// of 0 swipes from wall to wall instead.
    static NonPlayer pattern(float reach, float hold, float rest);

    /// Sets this frame's input through the level's own controller.
    void beforeFrame(LevelPilot& hands, uint64_t frame, double dt);
    /// How the check names this player: "idle", "parked at x=-1.25", "swipes ±1.1".
    std::string name() const;

  private:
    enum class Kind { Idle, Parker, Pattern };
    Kind kind_ = Kind::Idle;
    float x_ = 0, reach_ = 0, hold_ = 0, rest_ = 0;
    // What a run has done so far.
    bool parked_ = false, started_ = false;
    float startX_ = 0;
    int settled_ = 0;
};

/// The x positions the parkers drive to: the whole road from wall to wall in steps of 0.25,
/// so the edge strips and the gaps between lanes are among them.
std::vector<float> parkingGrid();

} // namespace lr
