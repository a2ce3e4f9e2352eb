#pragma once
// Class-wide values of the world rules that other subsystems write.
#include "host/registry.h"

namespace lr {

/// Moveritems2.s: the road step per frame, set by the car selection for the chosen car.
struct Moveritems2State {
    static constexpr const char* stateName = "Moveritems2";
    float s = 0;
    static void describe(StateFields<Moveritems2State>& f) { f.field("s", &Moveritems2State::s); }
};

} // namespace lr
