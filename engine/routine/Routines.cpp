/*
 * Runs coroutines as tasks: Start resumes one at once, Park notes in its task what it waits for,
 * and two passes per frame resume the tasks whose wait is over. Nested routines share one task,
 * whose current handle is the innermost suspended frame. Finish destroys the frames but only marks
 * the record; records leave the list in Compact, which the passes and Clear call after their
 * loops. Nothing here locks, so all calls belong on one thread.
 */
#include "engine/routine/Routines.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <vector>

#include "engine/log/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/Time.h"

namespace engine {

struct RoutineTask {
  uint64_t id = 0;
  Ref<Component> owner;
  uint32_t ownerEpoch = 0;
  const char* name = nullptr;
  Routine::Handle root{};
  Routine::Handle current{};  // innermost suspended routine of the chain
  WaitKind kind = WaitKind::None;
  // Seconds on the scaled or the unscaled clock, as kind says; the other kinds park with 0.
  double until = 0;
  int64_t parkFrame = 0;
  bool (*poll)(void*) = nullptr;
  // Points at the awaiter inside the suspended coroutine frame, so it holds only until that frame
  // resumes or is destroyed.
  void* pollState = nullptr;
  bool executing = false;
  bool stopRequested = false;
  bool failed = false;
  bool finished = false;
};

namespace {

struct Scheduler {
  std::vector<std::unique_ptr<RoutineTask>> tasks;
  std::vector<std::unique_ptr<RoutineTask>> spare;  // finished records, reused by Start
  uint64_t nextId = 1;
  bool dirty = false;
};

Scheduler& State() {
  static Scheduler scheduler;
  return scheduler;
}

void Finish(RoutineTask& t) {
  if (t.finished) return;
  // Set before the frame is destroyed: a destructor in it may stop this same routine, and that
  // call must find nothing left to do.
  t.finished = true;
  State().dirty = true;
  // Awaited children are held by Routine objects in their parents' frames, so destroying the root
  // destroys the whole chain.
  if (t.root) std::exchange(t.root, {}).destroy();
}

void Resume(RoutineTask& t) {
  // Cleared first, so the kind seen after the resume is one set by a new Park, never the wait that
  // has just ended.
  t.kind = WaitKind::None;
  t.executing = true;
  t.current.resume();
  t.executing = false;
  if (t.failed || t.stopRequested || t.root.done()) Finish(t);
}

bool OwnerGone(const RoutineTask& t) {
  const Component* owner = t.owner.Get();
  // The epoch catches an owner that was deactivated and reactivated between two passes: it is
  // alive again, but its earlier routines must still end.
  return !owner || owner->IsDestroyed() || owner->RunEpoch() != t.ownerEpoch;
}

bool Ready(const RoutineTask& t) {
  constexpr double kEpsilon = 1e-6;  // frame times are sums of 1/fps; keep exact frames exact
  switch (t.kind) {
    case WaitKind::NextFrame:
      // Strictly greater: a routine parked during frame 10, before that frame's pass, waits for
      // the pass of frame 11.
      return Time::FrameCount() > t.parkFrame;
    case WaitKind::ScaledTime:
      return Time::SinceStart() + kEpsilon >= t.until;
    case WaitKind::RealTime:
      return Time::UnscaledSinceStart() + kEpsilon >= t.until;
    case WaitKind::Until:
      return t.poll(t.pollState);
    case WaitKind::EndOfFrame:
    case WaitKind::None:
      return false;
  }
  return false;
}

// Freed coroutine frames by size, in steps of kFrameGrain bytes up to kPooledFrameMax; larger
// frames go straight to the heap. Never destroyed: a frame may be freed by a static
// destructor after this file's statics are gone.
constexpr size_t kFrameGrain = 64;
#if defined(__SANITIZE_ADDRESS__)
// Under the address sanitizer every frame comes from the heap, so it still sees a frame used
// after its routine was destroyed.
constexpr size_t kPooledFrameMax = 0;
#else
constexpr size_t kPooledFrameMax = 4096;
#endif
using FrameLists = std::array<std::vector<void*>, kPooledFrameMax / kFrameGrain>;

FrameLists& FreeFrames() {
  alignas(FrameLists) static unsigned char storage[sizeof(FrameLists)];
  static FrameLists* lists = ::new (storage) FrameLists();
  return *lists;
}

// Rounds up to whole grains: 64 bytes give bucket 1, 65 give bucket 2, and only size 0 gives
// bucket 0.
size_t FrameBucket(size_t size) {
  return (size + kFrameGrain - 1) / kFrameGrain;
}

void Compact() {
  Scheduler& s = State();
  if (!s.dirty) return;
  // In order (routines resume in the order they started); finished records are kept for
  // later routines, so starting one allocates no record.
  size_t kept = 0;
  // With A, B (finished) and C, A is moved onto itself, which unique_ptr allows, B goes to spare
  // and C drops into slot 1.
  for (auto& t : s.tasks) {
    if (t->finished)
      s.spare.push_back(std::move(t));
    else
      s.tasks[kept++] = std::move(t);
  }
  s.tasks.resize(kept);
  s.dirty = false;
}

template <class F>
void ForEachTask(F&& f) {
  auto& tasks = State().tasks;
  // The count is taken once, so routines started during the pass wait for a later one. Indexing is
  // needed because such a start may reallocate the vector; the records themselves stay put on the
  // heap.
  for (size_t i = 0, n = tasks.size(); i < n; ++i) {
    RoutineTask& t = *tasks[i];
    if (!t.finished) f(t);
  }
}

RoutineTask* FindTask(RoutineHandle handle) {
  for (auto& t : State().tasks)
    if (t->id == handle.id && !t->finished) return t.get();
  return nullptr;
}

// A coroutine frame can't be destroyed while it is running, so a routine that stops itself is only
// flagged, and Resume finishes it when control comes back.
void StopTask(RoutineTask& t) {
  if (t.executing) {
    t.stopRequested = true;  // it ends when it next suspends
  } else {
    Finish(t);
  }
}

}  // namespace

namespace detail {

void Park(Routine::Handle h, WaitKind kind, double until, bool (*poll)(void*), void* state) {
  RoutineTask& t = *h.promise().task;
  // For a nested wait this is the child's handle, so the next resume enters the child directly and
  // not the root.
  t.current = h;
  t.kind = kind;
  t.until = until;
  t.poll = poll;
  t.pollState = state;
  t.parkFrame = Time::FrameCount();
}

}  // namespace detail

void Wait::SecondsAwaiter::await_suspend(Routine::Handle h) const {
  double now = realtime ? Time::UnscaledSinceStart() : Time::SinceStart();
  detail::Park(h, realtime ? WaitKind::RealTime : WaitKind::ScaledTime, now + seconds, nullptr,
               nullptr);
}

namespace {

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void Wait::WallSecondsAwaiter::await_suspend(Routine::Handle h) {
  // The time counts from the await, not from the creation of the awaiter.
  deadline = SteadySeconds() + seconds;
  detail::Park(
      h, WaitKind::Until, 0,
      [](void* self) {
        return SteadySeconds() >= static_cast<const WallSecondsAwaiter*>(self)->deadline;
      },
      this);
}

void* Routine::promise_type::operator new(std::size_t size) {
  const size_t bucket = FrameBucket(size);
  if (bucket == 0 || bucket > FreeFrames().size()) return ::operator new(size);
  std::vector<void*>& free = FreeFrames()[bucket - 1];
  // Allocates the whole bucket, not the size asked for, so a block first used for 200 bytes
  // (bucket 4, 256 bytes) can later hold any frame of 193 to 256.
  if (free.empty()) return ::operator new(bucket* kFrameGrain);
  void* frame = free.back();
  free.pop_back();
  return frame;
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  const size_t bucket = FrameBucket(size);
  if (bucket == 0 || bucket > FreeFrames().size()) return ::operator delete(frame);
  try {
    FreeFrames()[bucket - 1].push_back(frame);
  } catch (...) {
    ::operator delete(frame);  // no room to keep it: give it back
  }
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
  promise_type& p = h.promise();
  // Returning the parent's handle resumes it straight from the finished child. After a failure the
  // parent is not resumed, so it can't catch the child's exception; control returns to Resume,
  // which ends the whole chain.
  if (p.continuation && !(p.task && p.task->failed)) return p.continuation;
  return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error("routine{}{} failed: {}", task && task->name ? " " : "",
               task && task->name ? task->name : "", e.what());
  } catch (...) {
    Log::Error("routine failed with an unknown error");
  }
  if (task) task->failed = true;
}

// The child joins the parent's task, so its waits park that task. Returning its handle starts it
// now, as it was created suspended.
std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
  promise_type& child = handle_.promise();
  child.task = parent.promise().task;
  child.continuation = parent;
  return handle_;
}

RoutineHandle Routines::Start(Component& owner, Routine routine, const char* name) {
  if (!routine.Valid()) return {};
  if (owner.IsDestroyed() || !owner.Owner().ActiveInHierarchy()) {
    Log::Error("routine {} not started: \"{}\" is inactive", name ? name : "",
               owner.Owner().Name());
    return {};
  }
  Scheduler& s = State();
  std::unique_ptr<RoutineTask> task;
  if (s.spare.empty()) {
    task = std::make_unique<RoutineTask>();
  } else {
    task = std::move(s.spare.back());
    s.spare.pop_back();
    *task = RoutineTask{};
  }
  RoutineTask& t = *task;
  // Ids are not reused even when the record is, so a handle to a finished routine can't match a
  // new one.
  t.id = s.nextId++;
  t.owner = &owner;
  t.ownerEpoch = owner.RunEpoch();
  // Only the pointer is kept, so the string must outlive the routine; a literal does.
  t.name = name;
  t.root = routine.Release();
  t.current = t.root;
  t.root.promise().task = &t;
  // Listed before the first resume, so Stop, StopAll and IsRunning can find the routine while it
  // runs up to its first wait.
  s.tasks.push_back(std::move(task));
  RoutineHandle handle{t.id};
  Resume(t);
  return handle;
}

void Routines::Stop(RoutineHandle handle) {
  if (RoutineTask* t = FindTask(handle)) StopTask(*t);
}

void Routines::StopAll(const Component& owner) {
  ForEachTask([&](RoutineTask& t) {
    if (t.owner.Get() == &owner) StopTask(t);
  });
}

void Routines::StopByName(const Component& owner, const char* name) {
  ForEachTask([&](RoutineTask& t) {
    if (t.owner.Get() == &owner && t.name && name && std::strcmp(t.name, name) == 0) StopTask(t);
  });
}

bool Routines::IsRunning(RoutineHandle handle) {
  return FindTask(handle) != nullptr;
}

size_t Routines::RunningCount() {
  size_t n = 0;
  for (const auto& t : State().tasks) n += t->finished ? 0 : 1;
  return n;
}

void Routines::ResumeFrame() {
  ForEachTask([](RoutineTask& t) {
    // Checked before Ready, so a predicate that uses the owner is not called once the owner has
    // gone.
    if (OwnerGone(t)) {
      Finish(t);
    } else if (Ready(t)) {
      Resume(t);
    }
  });
  Compact();
}

void Routines::ResumeEndOfFrame() {
  ForEachTask([](RoutineTask& t) {
    if (OwnerGone(t)) {
      Finish(t);
    } else if (t.kind == WaitKind::EndOfFrame) {
      Resume(t);
    }
  });
  Compact();
}

void Routines::Clear() {
  ForEachTask([](RoutineTask& t) { StopTask(t); });
  Compact();
}

}  // namespace engine
