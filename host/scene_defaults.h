#pragma once
// What a scene whose "settings" leave them out plays with: the one home of these values, read
// by the physics world, the clock, the loader and the scene vocabulary's tables.
#include "host/math.h"

namespace lr {
/// The physics world's gravity, world units per second squared.
inline constexpr vec2 kDefaultGravity{0.0f, -9.81f};
/// The length of one physics step, in scaled seconds.
inline constexpr float kDefaultFixedStep = 0.02f;
} // namespace lr
