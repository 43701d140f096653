#pragma once
// Counts heap allocations made by the program (global operator new is replaced in
// AllocationCounter.cpp; link bench_alloc to get it).
#include <cstdint>

namespace bench {
uint64_t AllocationCount();
}
