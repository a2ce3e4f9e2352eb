#pragma once
// Class-wide camera shake time, set by contact rules and run down by CameraShake.
#include "host/registry.h"

namespace lr {

/// CameraShake.shakeDuration: remaining shake time in seconds.
struct CameraShakeState {
    static constexpr const char* stateName = "CameraShake";
    float shakeDuration = 0;
    static void describe(StateFields<CameraShakeState>& f) {
        f.field("shakeDuration", &CameraShakeState::shakeDuration);
    }
};

} // namespace lr
