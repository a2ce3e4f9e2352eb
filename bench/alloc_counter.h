#pragma once
// Counts heap allocations in the benchmark binary (global operator new is replaced there).
#include <cstdint>

namespace lr::bench {
/// Allocations made by this process so far.
uint64_t allocationCount();
} // namespace lr::bench
