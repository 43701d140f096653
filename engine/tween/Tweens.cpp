/*
 * Forwards the static tween calls to the one shared TweenPool, which holds the records and does
 * the stepping. An installed hook reads the frame's scaled and unscaled deltas and passes them to
 * Update. Creating a tween takes two steps: the pool returns a handle, then the record is looked
 * up through it to be set up further.
 */
#include "engine/tween/Tweens.h"

#include <cstdint>

#include "engine/app/Application.h"
#include "engine/time/Time.h"
#include "engine/tween/TweenPool.h"

namespace engine {
namespace {

// The frame last stepped by an installed hook: installing twice (on one application or on
// several in turn) never steps a frame twice.
struct HookClock {
  int64_t frame = -1;
  double unscaled = -1;
};

void StepThisFrame() {
  static HookClock last;
  const HookClock now{Time::FrameCount(), Time::UnscaledSinceStart()};
  // Both values must match to skip, so a repeated frame number at another clock time still steps.
  if (now.frame == last.frame && now.unscaled == last.unscaled) return;
  // Recorded before Update, so a call made from a tween callback in the same frame returns above.
  last = now;
  Tweens::Update(Time::DeltaTime(), Time::UnscaledDeltaTime());
}

}  // namespace

namespace detail {

NewTween CreateTween(Object* target, bool targeted, float duration) {
  TweenPool& pool = TweenPool::Get();
  Tween handle = pool.Create(target, targeted, duration);
  TweenRecord* r = pool.Find(handle);
  // The driver pointer leads into the pooled record, whose address stays fixed when the pool
  // grows; callers must check it for null.
  return {handle, r ? &r->driver : nullptr};
}

}  // namespace detail

void Tweens::Install(Application& app) {
  app.AddHook(Application::Phase::Animate, StepThisFrame);
}

void Tweens::Update(float deltaTime, float unscaledDeltaTime) {
  TweenPool::Get().Step(deltaTime, unscaledDeltaTime);
}

void Tweens::SetDefaultEase(Ease ease) {
  TweenPool::Get().defaultEase = ease;
}
Ease Tweens::DefaultEase() {
  return TweenPool::Get().defaultEase;
}

Tween Tweens::Delay(float seconds, Ref<Object> target) {
  Object* o = target.Get();
  // No driver is installed, so there is no value to write; a null target makes the delay
  // untargeted.
  return TweenPool::Get().Create(o, o != nullptr, seconds);
}

Sequence Tweens::CreateSequence(Ref<Object> target) {
  TweenPool& pool = TweenPool::Get();
  Object* o = target.Get();
  Tween handle = pool.Create(o, o != nullptr, 0);
  if (TweenRecord* r = pool.Find(handle)) {
    r->isSequence = true;
    r->ease = Ease::Linear;  // the playhead runs evenly; children keep their own eases
  }
  return Sequence(handle);
}

int Tweens::Kill(Ref<Object> target, bool complete) {
  return TweenPool::Get().KillTarget(target, complete);
}
void Tweens::KillAll(bool complete) {
  TweenPool::Get().KillAll(complete);
}
bool Tweens::IsTweening(Ref<Object> target) {
  return TweenPool::Get().IsTweening(target);
}
size_t Tweens::ActiveCount() {
  return TweenPool::Get().ActiveCount();
}

}  // namespace engine
