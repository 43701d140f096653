#pragma once
// What a tween changes: a driver reads its start values when the tween starts and writes
// the interpolated values each step. Drivers live in place inside the pooled tween record.
// Internal to the tween module and its templates; use Tweens.h.
#include "engine/scene/Object.h"
#include "engine/tween/InlineFunction.h"
#include "engine/tween/Tween.h"

namespace engine::detail {

struct TweenDriver {
  virtual ~TweenDriver() = default;
  // target: the live target, or null for an untargeted tween.
  virtual void Begin(Object* target) = 0;
  // progress: eased normalised time (0 start, 1 end; may overshoot).
  virtual void Apply(Object* target, double progress) = 0;
};

// Room for a getter, a setter and two colours.
using TweenDriverBox = InlineBox<TweenDriver, 80>;

struct NewTween {
  Tween handle;
  TweenDriverBox* driver = nullptr;  // null when the target was already gone
};

// A new top-level tween of `duration` seconds. targeted: the tween lives only as long as
// `target`, and is not made at all when `target` is null.
NewTween CreateTween(Object* target, bool targeted, float duration);

}  // namespace engine::detail
