#pragma once
// The window's loop: the game runs at a fixed 60 frames a second of game time whatever the
// display does, and the display draws at its own rate. Real time goes into an accumulator;
// each display frame runs as many game frames of 1/60 s as have fallen due, at most a
// catch-up cap after a stall (the rest of the stall is dropped and logged), and then draws
// the latest one. The clock is the caller's: the window reads SDL's counter, tests a fake one.
#include <cstdint>
#include <memory>

#include "app/frame_hooks.h"

namespace lr {
class Game;
class GameDriver;
class Log;

/// Turns real time, in clock ticks, into whole game frames of 1/60 s. Exact: the waiting
/// time is kept in integer ticks, so 60 s of ticks are 3600 frames at any display rate.
class FramePace {
  public:
    static constexpr uint64_t kFramesPerSecond = 60;
    /// At most this many game frames run in one display frame (a quarter of a second).
    static constexpr uint64_t kMaxCatchUp = 15;

    explicit FramePace(uint64_t ticksPerSecond) : ticksPerSecond_(ticksPerSecond) {}
    /// `elapsed` ticks of real time went by: returns the game frames due now. Frames beyond
    /// the cap are dropped (the fraction of a frame still waiting is kept).
    uint64_t advance(uint64_t elapsed);
    /// Frames dropped by the last advance.
    uint64_t droppedLast() const { return droppedLast_; }
    /// Frames dropped since the start.
    uint64_t droppedTotal() const { return droppedTotal_; }
    /// Forgets the time waiting (the game was paused).
    void reset() { waiting_ = 0; }
    uint64_t ticksPerSecond() const { return ticksPerSecond_; }

  private:
    uint64_t ticksPerSecond_;
    uint64_t waiting_ = 0; ///< ticks × frames per second, less than one frame after advance
    uint64_t droppedLast_ = 0, droppedTotal_ = 0;
};

/// What the loop needs from the frontend around the game.
class LoopFrontend {
  public:
    virtual ~LoopFrontend() = default;
    /// Takes the events that came since the last display frame; false once the window closed.
    virtual bool pollEvents() = 0;
    /// True while the game waits: the window lost the focus or is minimised.
    virtual bool paused() const = 0;
    /// Puts the input of game frame `frame` (1 = the first) into the game, just before it
    /// runs; false when there is nothing more to play (a replay has ended).
    virtual bool inputFor(uint64_t frame) = 0;
    /// After game frame `frame` ran (sounds start and stop with their objects).
    virtual void afterGameFrame(uint64_t frame) = 0;
    /// Draws the latest game frame.
    virtual void draw() = 0;
};

/// Runs a driver's game frames as real time falls due; the driver's hooks are the frontend's.
class FrameLoop : FrameHooks {
  public:
    /// `log` takes the loop's own messages (stalls, pauses); it is not the game's debug log,
    /// so that a window session and its headless replay keep the same log.
    FrameLoop(GameDriver& driver, LoopFrontend& frontend, Log& log, uint64_t ticksPerSecond);
    /// The same for a game made elsewhere, with a driver of its own; `frameLimit`: stop after
    /// this many game frames (0: no limit).
    FrameLoop(Game& game, LoopFrontend& frontend, Log& log, uint64_t ticksPerSecond,
              uint64_t frameLimit = 0);
    ~FrameLoop() override;
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    /// One display frame, `elapsed` ticks after the last: the events, the game frames due,
    /// the drawing. False when the play ends (window closed, the game quit, the frame limit
    /// or the end of a replay reached).
    bool displayFrame(uint64_t elapsed);

    uint64_t gameFrames() const;
    const FramePace& pace() const { return pace_; }
    bool paused() const { return paused_; }

  private:
    bool beforeFrame(uint64_t frame) override { return frontend_.inputFor(frame); }
    bool afterFrame(uint64_t frame) override {
        frontend_.afterGameFrame(frame);
        return true;
    }
    void setPaused(bool paused);

    std::unique_ptr<GameDriver> own_; ///< for a game made elsewhere
    GameDriver& driver_;
    LoopFrontend& frontend_;
    Log& log_;
    FramePace pace_;
    bool paused_ = false;
};

} // namespace lr
