#pragma once
// Class-wide values shared between the refill countdown and the level gates.
#include "host/registry.h"

namespace lr {

/// Timer15.mins3: the seconds still to wait, as published by the countdown.
struct Timer15State {
    static constexpr const char* stateName = "Timer15";
    float mins3 = 0;
    static void describe(StateFields<Timer15State>& f) { f.field("mins3", &Timer15State::mins3); }
};

/// openclosesd.sd: 0 = the countdown runs, 1 = held at the stored length.
struct openclosesdState {
    static constexpr const char* stateName = "openclosesd";
    int32_t sd = 0;
    static void describe(StateFields<openclosesdState>& f) { f.field("sd", &openclosesdState::sd); }
};

} // namespace lr
