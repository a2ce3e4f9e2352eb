/*
 * Converts elapsed clock ticks into game frames and runs them through the driver. displayFrame
 * polls events, settles the pause state, runs what is due and draws; the driver calls back into
 * this object around its frames, and those calls go on to the frontend. The hook pointer is set in
 * both constructors and cleared in the destructor, as a borrowed driver may live longer than the
 * loop.
 */
#include "app/frame_loop.h"

#include <algorithm>
#include <cstdio>

#include "app/game_driver.h"
#include "host/log.h"

namespace lr {

uint64_t FramePace::advance(uint64_t elapsed) {
    // An hour at most, so that ticks × 60 cannot overflow whatever the clock reports.
    elapsed = std::min(elapsed, ticksPerSecond_ * 3600);
    // At 1000 ticks a second, 16 ticks add 960 and nothing is due; 17 more make 1980, so one frame
    // is due and 980 stays waiting.
    waiting_ += elapsed * kFramesPerSecond;
    uint64_t due = waiting_ / ticksPerSecond_;
    waiting_ -= due * ticksPerSecond_;
    // With 60 frames due, 15 are run and 45 dropped; the line above has already taken all 60 out
    // of the waiting time, so the dropped ones do not come back later.
    droppedLast_ = due > kMaxCatchUp ? due - kMaxCatchUp : 0;
    droppedTotal_ += droppedLast_;
    return due - droppedLast_;
}

FrameLoop::FrameLoop(GameDriver& driver, LoopFrontend& frontend, Log& log, uint64_t ticksPerSecond)
    : driver_(driver), frontend_(frontend), log_(log), pace_(ticksPerSecond) {
    driver_.setHooks(this);
}

FrameLoop::FrameLoop(Game& game, LoopFrontend& frontend, Log& log, uint64_t ticksPerSecond,
                     uint64_t frameLimit)
    : own_(std::make_unique<GameDriver>(game, frameLimit)), driver_(*own_), frontend_(frontend),
      log_(log), pace_(ticksPerSecond) {
    driver_.setHooks(this);
}

FrameLoop::~FrameLoop() { driver_.setHooks(nullptr); }

uint64_t FrameLoop::gameFrames() const { return driver_.frames(); }

void FrameLoop::setPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (paused) {
        // The player may not come back: what the game stored so far goes to disk now.
        driver_.game().prefs().flush();
        log_.write("window: paused, stores written");
    } else {
        log_.write("window: resumed");
    }
    pace_.reset();
}

bool FrameLoop::displayFrame(uint64_t elapsed) {
    if (!frontend_.pollEvents()) return false;
    setPaused(frontend_.paused());
    bool going = true;
    if (!paused_) {
        uint64_t due = pace_.advance(elapsed);
        if (uint64_t dropped = pace_.droppedLast()) {
            char line[96];
            std::snprintf(line, sizeof line, "window: %.3f s dropped after a stall (%llu frames)",
                          static_cast<double>(dropped) / FramePace::kFramesPerSecond,
                          static_cast<unsigned long long>(dropped));
            log_.write(line);
        }
        // A frame that ends the play stops the rest of those due; the drawing below still happens.
        for (uint64_t i = 0; i < due && going; ++i)
            going = driver_.frame(kGameFrameTime);
    }
    frontend_.draw();
    return going;
}

} // namespace lr
