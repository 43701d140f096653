#pragma once
// Routines: C++20 coroutines that run across frames on the main thread.
//
//   engine::Routine Blink(Ref<Image> image) {
//     co_await engine::Wait::Seconds(0.5f);
//     co_await SomeOtherRoutine();       // nested: resumes when the child finishes
//   }
//   engine::Routines::Start(component, Blink(image));
//
// A started routine runs at once up to its first wait. Waits cost no heap allocation: the
// awaiter lives in the coroutine frame and the scheduler only records what it waits for.
// A routine stops when stopped by handle, when its component is destroyed or deactivated,
// or when it throws (the error is logged).
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "engine/routine/Coroutine.h"

namespace engine {

class Component;
struct RoutineTask;

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct promise_type {
    RoutineTask* task = nullptr;
    std::coroutine_handle<> continuation;  // the routine awaiting this one, if nested

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(Handle h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
    // Frames are recycled by size (Routines.cpp): the routines a game starts every few
    // frames (flying icons, countdowns) allocate nothing once their sizes have been met.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Routine() { Reset(); }

  bool Valid() const { return static_cast<bool>(handle_); }

  // Awaiting a routine from a routine runs it as a child.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept;
  void await_resume() const noexcept {}

 private:
  friend class Routines;
  explicit Routine(Handle h) : handle_(h) {}
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle Release() { return std::exchange(handle_, {}); }
  Handle handle_{};
};

// Identifies a started routine; stays valid (and inert) after the routine ends.
struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

}  // namespace engine
