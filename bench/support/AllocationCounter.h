#pragma once
// Counts heap allocations made by the program (link bench_alloc to get it): global operator new
// is replaced, and malloc, calloc, realloc and the aligned forms are interposed in the
// executable, so what C libraries allocate (the font rasterizer and shaper, the physics
// library, SDL, the transfer library) is counted too, apart from the C++ heap and by thread.
// On request it records where allocations are made: the call stacks as module+offset, for
// `addr2line -fCi -e module offset`, with the symbol where the module exports one.
#include <cstdint>
#include <cstdio>

namespace bench {
// C++ allocations (operator new) on the main thread, where the game's frames run, and on the
// other threads (a reference backend a scene runs in the process, audio, transfer workers).
uint64_t AllocationCount();
uint64_t OtherThreadAllocationCount();
// C allocations (malloc, calloc, realloc, aligned_alloc, posix_memalign, memalign) that did
// not come through operator new: on the main thread, where the game's frames run, or on the
// other threads (audio, the transfer layer's workers).
uint64_t CAllocationCount();
uint64_t OtherThreadCAllocationCount();
// Recording of call sites on or off (off at start; a few microseconds per allocation when on).
// Only the thread that turns it on is recorded.
void TraceAllocations(bool on);
// The `most` sites with the most allocations recorded so far of each allocator: first those
// through operator new ("new"), then those through the C functions ("malloc").
void PrintAllocationSites(std::FILE* out, int most);
}  // namespace bench
