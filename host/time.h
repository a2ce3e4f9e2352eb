#pragma once
// Frame time as the rules see it.
#include <cstdint>

#include "host/scene_defaults.h"

namespace lr {
struct Time {
    float delta = 0;          ///< scaled duration of this frame (fixed step inside physics)
    float unscaledDelta = 0;  ///< real duration of this frame
    double clock = 0;         ///< scaled seconds since the game started
    double unscaledClock = 0; ///< real seconds since the game started
    float timeScale = 1;      ///< global time scale; 0 stops every countdown, wait and step
    float fixedStep = kDefaultFixedStep; ///< length of one physics step, in scaled seconds
    uint64_t frame = 0;                  ///< number of the current frame, 1 for the first
};
} // namespace lr
