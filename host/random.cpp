#include "host/random.h"

namespace lr {

namespace {
// A draw in [0, span) from one or more 64-bit engine outputs, by a 128-bit multiply that
// rejects the few low products that would make some results likelier than others. Written out
// so that every standard library (and so every platform) replays a seed the same way; the
// steps are those libstdc++ takes, so existing recordings keep their draws.
__extension__ using Wide = unsigned __int128;

uint64_t below(std::mt19937_64& engine, uint64_t span) {
    Wide product = static_cast<Wide>(engine()) * span;
    auto low = static_cast<uint64_t>(product);
    if (low < span) {
        const uint64_t threshold = (0 - span) % span;
        while (low < threshold) {
            product = static_cast<Wide>(engine()) * span;
            low = static_cast<uint64_t>(product);
        }
    }
    return static_cast<uint64_t>(product >> 64);
}
} // namespace

int32_t Random::range(int32_t a, int32_t b) {
    if (b <= a) return a;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    return static_cast<int32_t>(a + static_cast<int64_t>(below(engine_, span)));
}

float Random::value() {
    // 2^24 + 1 equally likely steps, so that both 0 and 1 are possible.
    const uint64_t steps = (uint64_t{1} << 24) + 1;
    return static_cast<float>(below(engine_, steps)) / static_cast<float>(1u << 24);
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
