#include "host/random.h"

namespace lr {

int32_t Random::range(int32_t a, int32_t b) {
    if (b <= a) return a;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    std::uniform_int_distribution<uint64_t> d(0, span - 1);
    return static_cast<int32_t>(a + static_cast<int64_t>(d(engine_)));
}

float Random::value() {
    // 2^24 + 1 equally likely steps, so that both 0 and 1 are possible.
    std::uniform_int_distribution<uint32_t> d(0, 1u << 24);
    return static_cast<float>(d(engine_)) / static_cast<float>(1u << 24);
}

float Random::range(float a, float b) {
    float u = value();
    if (u >= 1.0f) return b;
    return a + (b - a) * u;
}

vec3 Random::insideUnitSphere() {
    for (;;) {
        vec3 p{range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

} // namespace lr
