#pragma once
// What a frontend does around each game frame that the game driver (app/game_driver.h) runs.
#include <cstdint>

namespace lr {

/// Game time of one game frame in the window: the headless runner's default frame time too,
/// so that a window session and a headless run of the same input are the same game.
inline constexpr double kGameFrameTime = 1.0 / 60.0;

class FrameHooks {
  public:
    virtual ~FrameHooks() = default;
    /// Just before game frame `frame` (1 = the first) runs, after the input script's actions
    /// for it: the frontend puts its own input in. False: the play ends without this frame.
    virtual bool beforeFrame(uint64_t frame) = 0;
    /// Just after game frame `frame` ran: sound, drawing effects, dumps, a result to read.
    /// False: the play ends after this frame.
    virtual bool afterFrame(uint64_t frame) = 0;
};

} // namespace lr
