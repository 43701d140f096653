#include "bench/support/AllocationCounter.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

// glibc's own allocator under its public names: the interposed functions below count and then
// call these, which never come back through the interposed names (no recursion, and no dlsym,
// which itself allocates).
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* p);
}

namespace {

enum class Allocator { New, Malloc };

std::atomic<uint64_t> g_allocations{0};
std::atomic<uint64_t> g_otherThreadAllocations{0};
std::atomic<uint64_t> g_cAllocations{0};
std::atomic<uint64_t> g_otherThreadCAllocations{0};

// Call sites of allocations while tracing: a fixed table (tracing itself must not allocate),
// keyed by the allocator and the return addresses of the allocating call.
constexpr int kDepth = 14;
constexpr size_t kSites = 2048;
struct Site {
  std::array<void*, kDepth> frames{};
  int depth = 0;
  Allocator allocator = Allocator::New;
  uint64_t count = 0;
};
std::array<Site, kSites> g_sites;
std::atomic<bool> g_tracing{false};
// Only the thread that turned tracing on is traced: the game's frames run on it, and the
// table is not shared between threads (nor do the unwinder's walks through audio or network
// threads' frames always end well).
std::atomic<pthread_t> g_tracedThread{};
// Initial-exec: the executable's thread-locals sit in the static block, so reading them from
// inside malloc never asks the loader (which would allocate).
__attribute__((tls_model("initial-exec"))) thread_local bool t_inTrace = false;
__attribute__((tls_model("initial-exec"))) thread_local int t_isMain = -1;

bool OnMainThread() {
  if (t_isMain < 0) t_isMain = syscall(SYS_gettid) == getpid();
  return t_isMain == 1;
}

// Not inlined: the two innermost frames it skips are its own and the allocator's.
__attribute__((noinline)) void Record(Allocator allocator) {
  if (t_inTrace) return;
  t_inTrace = true;
  std::array<void*, kDepth + 2> frames{};
  const int depth = std::max(backtrace(frames.data(), int(frames.size())) - 2, 0);
  size_t hash = 1469598103934665603u ^ size_t(allocator);
  for (int i = 0; i < depth; ++i) hash = (hash ^ size_t(frames[size_t(i) + 2])) * 1099511628211u;
  for (size_t probe = 0; probe < kSites; ++probe) {
    Site& site = g_sites[(hash + probe) % kSites];
    if (site.count == 0) {
      std::copy_n(frames.begin() + 2, depth, site.frames.begin());
      site.depth = depth;
      site.allocator = allocator;
    } else if (site.allocator != allocator || site.depth != depth ||
               !std::equal(site.frames.begin(), site.frames.begin() + depth, frames.begin() + 2)) {
      continue;
    }
    ++site.count;
    break;
  }
  t_inTrace = false;
}

bool Traced() {
  return g_tracing.load(std::memory_order_relaxed) &&
         pthread_equal(pthread_self(), g_tracedThread.load(std::memory_order_relaxed));
}

// Inlined into each allocator so the frames Record skips are the same for all of them.
__attribute__((always_inline)) inline void CountNew() {
  (OnMainThread() ? g_allocations : g_otherThreadAllocations)
      .fetch_add(1, std::memory_order_relaxed);
  if (Traced()) Record(Allocator::New);
}

__attribute__((always_inline)) inline void CountMalloc() {
  if (t_inTrace) return;  // the unwinder's own allocations while it records a site
  (OnMainThread() ? g_cAllocations : g_otherThreadCAllocations)
      .fetch_add(1, std::memory_order_relaxed);
  if (Traced()) Record(Allocator::Malloc);
}

void* NewOrThrow(size_t size, size_t alignment) {
  void* p = alignment > alignof(std::max_align_t) ? __libc_memalign(alignment, size ? size : 1)
                                                  : __libc_malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  return p;
}

void PrintFrame(std::FILE* out, void* at) {
  Dl_info info{};
  if (!dladdr(at, &info) || !info.dli_fname) {
    std::fprintf(out, "  %p\n", at);
    return;
  }
  const auto offset =
      static_cast<unsigned long>(static_cast<char*>(at) - static_cast<char*>(info.dli_fbase));
  if (!info.dli_sname) {
    std::fprintf(out, "  %s+%#lx\n", info.dli_fname, offset);
    return;
  }
  int status = 0;
  char* name = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
  std::fprintf(out, "  %s+%#lx %s\n", info.dli_fname, offset, status == 0 ? name : info.dli_sname);
  std::free(name);
}

}  // namespace

namespace bench {

uint64_t AllocationCount() {
  return g_allocations.load(std::memory_order_relaxed);
}

uint64_t OtherThreadAllocationCount() {
  return g_otherThreadAllocations.load(std::memory_order_relaxed);
}

uint64_t CAllocationCount() {
  return g_cAllocations.load(std::memory_order_relaxed);
}

uint64_t OtherThreadCAllocationCount() {
  return g_otherThreadCAllocations.load(std::memory_order_relaxed);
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
  // Each allocator's own list: the C libraries' many small allocations would crowd out the
  // game's own.
  for (const Allocator allocator : {Allocator::New, Allocator::Malloc}) {
    std::array<const Site*, kSites> order{};
    size_t used = 0;
    for (const Site& site : g_sites)
      if (site.count && site.allocator == allocator) order[used++] = &site;
    std::sort(order.begin(), order.begin() + long(used),
              [](const Site* a, const Site* b) { return a->count > b->count; });
    for (size_t i = 0; i < used && int(i) < most; ++i) {
      std::fprintf(out, "%llu allocations (%s) from:\n",
                   static_cast<unsigned long long>(order[i]->count),
                   allocator == Allocator::New ? "new" : "malloc");
      for (int f = 0; f < order[i]->depth; ++f) PrintFrame(out, order[i]->frames[size_t(f)]);
    }
  }
  g_tracing.store(was);
}

}  // namespace bench

extern "C" {

void* malloc(size_t size) noexcept {
  CountMalloc();
  return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) noexcept {
  CountMalloc();
  return __libc_calloc(count, size);
}
// A realloc that only frees (size 0) allocates nothing.
void* realloc(void* p, size_t size) noexcept {
  if (size) CountMalloc();
  return __libc_realloc(p, size);
}
void* memalign(size_t alignment, size_t size) noexcept {
  CountMalloc();
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) noexcept {
  CountMalloc();
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size) noexcept {
  if (alignment % sizeof(void*) || (alignment & (alignment - 1))) return EINVAL;
  CountMalloc();
  void* p = __libc_memalign(alignment, size);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
void free(void* p) noexcept {
  __libc_free(p);
}

}  // extern "C"

void* operator new(std::size_t size) {
  CountNew();
  return NewOrThrow(size, 0);
}
void* operator new[](std::size_t size) {
  CountNew();
  return NewOrThrow(size, 0);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  CountNew();
  return NewOrThrow(size, size_t(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  CountNew();
  return NewOrThrow(size, size_t(alignment));
}
void operator delete(void* p) noexcept {
  __libc_free(p);
}
void operator delete[](void* p) noexcept {
  __libc_free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  __libc_free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  __libc_free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  __libc_free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  __libc_free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  __libc_free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  __libc_free(p);
}
