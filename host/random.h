#pragma once
// The one random generator of a game instance.
#include <cstdint>
#include <random>

#include "host/math.h"

namespace lr {
class Random {
  public:
    explicit Random(uint64_t seed = 1) : engine_(seed) {}
    void seed(uint64_t s) { engine_.seed(s); }
    /// Uniform integer in [a, b); a when b <= a.
    int32_t range(int32_t a, int32_t b);
    /// Uniform float between a and b; either end can come out.
    float range(float a, float b);
    /// Uniform in [0, 1], both ends included.
    float value();
    /// Uniform point inside the unit sphere.
    vec3 insideUnitSphere();

  private:
    std::mt19937_64 engine_;
};
} // namespace lr
