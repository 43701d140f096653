/*
 * Implements the handle methods by looking up the pooled record on each call and doing nothing
 * when it is gone. Settings are written straight into the record for the pool to read on its next
 * step, while killing and adopting go through TweenPool. Sequence methods work out where on the
 * timeline a tween belongs and let Adopt decide whether it may join.
 */
#include "engine/tween/Tween.h"

#include <algorithm>

#include "engine/tween/TweenPool.h"

namespace engine {
namespace {

TweenRecord* Find(const Tween& t) {
  return TweenPool::Get().Find(t);
}
// Kill, pause and play act on top-level tweens only; a sequence steers its children.
TweenRecord* FindTopLevel(const Tween& t) {
  TweenRecord* r = Find(t);
  return r && !r->nested ? r : nullptr;
}

}  // namespace

bool Tween::IsActive() const {
  return Find(*this) != nullptr;
}

bool Tween::IsPlaying() const {
  const TweenRecord* r = Find(*this);
  return r && !r->paused;
}

float Tween::Duration() const {
  const TweenRecord* r = Find(*this);
  return r ? r->duration : 0;
}

Tween& Tween::SetEase(Ease ease) {
  if (TweenRecord* r = Find(*this)) r->ease = ease;
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  if (TweenRecord* r = Find(*this)) r->delay = seconds > 0 ? seconds : 0;
  return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
  if (TweenRecord* r = Find(*this)) {
    // Any negative count becomes -1 for endless, and 0 becomes 1.
    r->loops = count < 0 ? -1 : std::max(count, 1);
    r->loopType = type;
  }
  return *this;
}

Tween& Tween::IgnoreTimeScale(bool ignore) {
  if (TweenRecord* r = Find(*this)) r->ignoreTimeScale = ignore;
  return *this;
}

void Tween::Kill(bool complete) {
  if (TweenRecord* r = FindTopLevel(*this)) TweenPool::Get().Kill(*r, complete);
}

void Tween::Pause() {
  if (TweenRecord* r = FindTopLevel(*this)) r->paused = true;
}

void Tween::Play() {
  if (TweenRecord* r = FindTopLevel(*this)) r->paused = false;
}

namespace detail {

// Null for a dead tween, in which case SetCallback drops the callable.
TweenCallback* CallbackSlot(const Tween& tween, CallbackKind kind) {
  TweenRecord* r = Find(tween);
  if (!r) return nullptr;
  switch (kind) {
    case CallbackKind::Start:
      return &r->onStart;
    case CallbackKind::Update:
      return &r->onUpdate;
    case CallbackKind::Complete:
      return &r->onComplete;
  }
  return nullptr;
}

Tween NewDelay(float seconds) {
  return TweenPool::Get().Create(nullptr, false, seconds);
}

}  // namespace detail

namespace {

TweenRecord* FindSequence(const Sequence& s) {
  TweenRecord* r = Find(s);
  return r && r->isSequence ? r : nullptr;
}

}  // namespace

Sequence& Sequence::Append(Tween tween) {
  if (TweenRecord* r = FindSequence(*this)) {
    // Read before Adopt, which extends the duration. After a 2 second tween the next one starts at
    // 2, and Join then uses that 2 as well. A refused tween leaves lastAppendAt alone.
    const double at = r->duration;
    if (TweenPool::Get().Adopt(*r, tween, at)) r->lastAppendAt = at;
  }
  return *this;
}

Sequence& Sequence::Join(Tween tween) {
  if (TweenRecord* r = FindSequence(*this)) TweenPool::Get().Adopt(*r, tween, r->lastAppendAt);
  return *this;
}

Sequence& Sequence::Insert(float atSeconds, Tween tween) {
  if (TweenRecord* r = FindSequence(*this))
    TweenPool::Get().Adopt(*r, tween, atSeconds > 0 ? atSeconds : 0);
  return *this;
}

Sequence& Sequence::AddCallback(float at, Tween callback) {
  if (at < 0)
    Append(callback);
  else
    Insert(at, callback);
  // An adopted callback is nested by now. One still at top level was refused, and would fire by
  // itself on the next step if it were left alive.
  if (TweenRecord* r = Find(callback); r && !r->nested) TweenPool::Get().Kill(*r, false);
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  // Only the end of the timeline moves, so a later Append starts after the gap while Join still
  // lines up with the last appended tween.
  if (TweenRecord* r = FindSequence(*this); r && !r->started && seconds > 0) r->duration += seconds;
  return *this;
}

}  // namespace engine
