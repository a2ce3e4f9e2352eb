#pragma once
// Counts heap allocations in the benchmark binary: malloc and its family are replaced there,
// so C allocations (Box2D's, SDL's) are seen as well as operator new.
#include <cstdint>

namespace lr::bench {
/// Allocations made by this process so far.
uint64_t allocationCount();
/// Allocations made by the calling thread so far (the game thread's, without the store writer's).
uint64_t threadAllocationCount();
} // namespace lr::bench
