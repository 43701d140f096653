#pragma once
// The coroutine library, whichever form the toolchain's standard library has: g++ and newer
// libc++ ship <coroutine>; the libc++ 13 of the WebAssembly toolchain has only the
// Coroutines TS header, whose names clang 14 looks up in std::experimental. Mapping those
// names into std lets every routine be written once, against the standard spelling.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
