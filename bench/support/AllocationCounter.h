#pragma once
// Counts heap allocations made by the program (global operator new is replaced in
// AllocationCounter.cpp; link bench_alloc to get it), and on request records where they are
// made: the call stacks as module+offset, for `addr2line -fCi -e module offset`.
#include <cstdint>
#include <cstdio>

namespace bench {
uint64_t AllocationCount();
// Recording of call sites on or off (off at start; a few microseconds per allocation when on).
void TraceAllocations(bool on);
// The `most` sites with the most allocations recorded so far.
void PrintAllocationSites(std::FILE* out, int most);
}  // namespace bench
