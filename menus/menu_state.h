#pragma once
// Class-wide values of the pause panels that other subsystems read.
#include "host/registry.h"

namespace lr {

/// menu3.lss: true while the menu3 pause panel is paused (the parallax stands still).
struct menu3State {
    static constexpr const char* stateName = "menu3";
    bool lss = false;
    static void describe(StateFields<menu3State>& f) { f.field("lss", &menu3State::lss); }
};

} // namespace lr
