#pragma once
// std::atomic<std::shared_ptr<T>> where the standard library has it (libstdc++ 12); the
// WebAssembly toolchain's libc++ 13 has not, so there the same three operations go through
// the shared_ptr atomic functions of C++11.
#include <atomic>
#include <memory>
#include <version>

#if defined(__cpp_lib_atomic_shared_ptr)
template <class T>
using AtomicSharedPtr = std::atomic<std::shared_ptr<T>>;
#else
template <class T>
class AtomicSharedPtr {
 public:
  std::shared_ptr<T> load() const { return std::atomic_load(&value_); }
  void store(std::shared_ptr<T> value) { std::atomic_store(&value_, std::move(value)); }
  bool compare_exchange_weak(std::shared_ptr<T>& expected, std::shared_ptr<T> desired) {
    return std::atomic_compare_exchange_weak(&value_, &expected, std::move(desired));
  }

 private:
  std::shared_ptr<T> value_;
};
#endif
