#include "bench/support/AllocationCounter.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <pthread.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<uint64_t> g_allocations{0};

// Call sites of allocations while tracing: a fixed table (tracing itself must not allocate),
// keyed by the return addresses of the allocating call.
constexpr int kDepth = 14;
constexpr size_t kSites = 2048;
struct Site {
  std::array<void*, kDepth> frames{};
  int depth = 0;
  uint64_t count = 0;
};
std::array<Site, kSites> g_sites;
std::atomic<bool> g_tracing{false};
// Only the thread that turned tracing on is traced: the game's frames run on it, and the
// table is not shared between threads (nor do the unwinder's walks through audio or network
// threads' frames always end well).
std::atomic<pthread_t> g_tracedThread{};
thread_local bool t_inTrace = false;

// Not inlined: the two innermost frames it skips are its own and operator new's.
__attribute__((noinline)) void Record() {
  if (t_inTrace) return;
  t_inTrace = true;
  std::array<void*, kDepth + 2> frames{};
  const int depth = std::max(backtrace(frames.data(), int(frames.size())) - 2, 0);
  size_t hash = 1469598103934665603u;
  for (int i = 0; i < depth; ++i) hash = (hash ^ size_t(frames[size_t(i) + 2])) * 1099511628211u;
  for (size_t probe = 0; probe < kSites; ++probe) {
    Site& site = g_sites[(hash + probe) % kSites];
    if (site.count == 0) {
      std::copy_n(frames.begin() + 2, depth, site.frames.begin());
      site.depth = depth;
    } else if (site.depth != depth ||
               !std::equal(site.frames.begin(), site.frames.begin() + depth, frames.begin() + 2)) {
      continue;
    }
    ++site.count;
    break;
  }
  t_inTrace = false;
}

}  // namespace

namespace bench {

uint64_t AllocationCount() {
  return g_allocations.load(std::memory_order_relaxed);
}

void TraceAllocations(bool on) {
  if (on) {
    void* warm[1];
    backtrace(warm, 1);  // loads the unwinder now, not inside an allocation
    g_tracedThread.store(pthread_self());
  }
  g_tracing.store(on, std::memory_order_relaxed);
}

void PrintAllocationSites(std::FILE* out, int most) {
  const bool was = g_tracing.exchange(false);
  std::array<const Site*, kSites> order{};
  size_t used = 0;
  for (const Site& site : g_sites)
    if (site.count) order[used++] = &site;
  std::sort(order.begin(), order.begin() + long(used),
            [](const Site* a, const Site* b) { return a->count > b->count; });
  for (size_t i = 0; i < used && int(i) < most; ++i) {
    std::fprintf(out, "%llu allocations from:\n", static_cast<unsigned long long>(order[i]->count));
    for (int f = 0; f < order[i]->depth; ++f) {
      Dl_info info{};
      void* at = order[i]->frames[size_t(f)];
      if (dladdr(at, &info) && info.dli_fname)
        std::fprintf(out, "  %s+%#lx\n", info.dli_fname,
                     static_cast<unsigned long>(static_cast<char*>(at) -
                                                static_cast<char*>(info.dli_fbase)));
      else
        std::fprintf(out, "  %p\n", at);
    }
  }
  g_tracing.store(was);
}

}  // namespace bench

void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (g_tracing.load(std::memory_order_relaxed) &&
      pthread_equal(pthread_self(), g_tracedThread.load(std::memory_order_relaxed)))
    Record();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
