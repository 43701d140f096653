#pragma once
// The tween manager: every verb the game animates with. Tweens are pooled records stepped
// once per frame in the Animate phase (after routines, before LateUpdate) in creation order;
// each steps its elapsed time, turns it into normalised time, eases it and writes its target.
// A tween with a target (a transform, a component) ends quietly, without callbacks, as soon
// as the target is gone. Default ease: OutQuad. Durations in seconds, angles in degrees.
//
//   Tweens::Install(app);                                   // once, at start-up
//   Tweens::LocalMoveY(rect, 300, 1.3f).OnComplete([this] { Hide(); });
//   Tweens::To(Ref<CanvasGroup>(&group), [](CanvasGroup& g) { return g.alpha; },
//              [](CanvasGroup& g, float a) { g.alpha = a; }, 0.0f, 0.3f);
#include <cstddef>
#include <type_traits>
#include <utility>

#include "engine/math/Math.h"
#include "engine/scene/Object.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenDriver.h"
#include "engine/tween/TweenValue.h"

namespace engine {

class Application;
class Transform;

enum class RotateMode : uint8_t {
  Fast,       // the shortest way to the end rotation
  Beyond360,  // through the euler angles as given (720 turns twice)
  Add,        // the angles are added to the start rotation, about the object's own axes
};

class Tweens {
 public:
  // Steps every tween in the application's Animate phase (once per application).
  static void Install(Application& app);
  // One step by hand (benchmarks, tools); Install calls it with the frame's deltas.
  static void Update(float deltaTime, float unscaledDeltaTime);

  static void SetDefaultEase(Ease ease);
  static Ease DefaultEase();

  // Transform verbs; the transform is the target.
  static Tween Move(Transform& t, Vec3 to, float duration);
  static Tween MoveX(Transform& t, float to, float duration);
  static Tween MoveY(Transform& t, float to, float duration);
  static Tween MoveZ(Transform& t, float to, float duration);
  static Tween LocalMove(Transform& t, Vec3 to, float duration);
  static Tween LocalMoveX(Transform& t, float to, float duration);
  static Tween LocalMoveY(Transform& t, float to, float duration);
  static Tween LocalMoveZ(Transform& t, float to, float duration);
  static Tween Scale(Transform& t, Vec3 to, float duration);
  static Tween Scale(Transform& t, float uniform, float duration);
  static Tween ScaleX(Transform& t, float to, float duration);
  static Tween ScaleY(Transform& t, float to, float duration);
  static Tween ScaleZ(Transform& t, float to, float duration);
  static Tween Rotate(Transform& t, Vec3 euler, float duration, RotateMode mode = RotateMode::Fast);
  static Tween LocalRotate(Transform& t, Vec3 euler, float duration,
                           RotateMode mode = RotateMode::Fast);

  // Out to start + punch and back, swinging `vibrato` times a second; elasticity 0..1 is how
  // far it swings past the start on the way back. Ends exactly on the start values.
  static Tween PunchPosition(Transform& t, Vec3 punch, float duration, int vibrato = 10,
                             float elasticity = 1);
  static Tween PunchScale(Transform& t, Vec3 punch, float duration, int vibrato = 10,
                          float elasticity = 1);
  static Tween PunchRotation(Transform& t, Vec3 punchDegrees, float duration, int vibrato = 10,
                             float elasticity = 1);
  // Jitters the local position (a float strength shakes in x and y only) `vibrato` times a
  // second; randomness 0..180 degrees turns each jolt away from straight back-and-forth;
  // fadeOut shrinks the jolts to nothing. Ends exactly on the start values.
  static Tween ShakePosition(Transform& t, float duration, Vec3 strength, int vibrato = 10,
                             float randomness = 90, bool fadeOut = true);
  static Tween ShakePosition(Transform& t, float duration, float strength = 1, int vibrato = 10,
                             float randomness = 90, bool fadeOut = true);
  static Tween ShakeRotation(Transform& t, float duration, Vec3 strengthDegrees, int vibrato = 10,
                             float randomness = 90, bool fadeOut = true);

  // Any value through a getter and a setter. With a target, the getter and setter may take
  // the target (`T&`) as their first argument, and the tween dies with it:
  //   Tweens::To(Ref<AudioSource>(&src), [](AudioSource& s) { return s.Volume(); },
  //              [](AudioSource& s, float v) { s.SetVolume(v); }, 0.0f, 1.0f);
  // Value types: float, double, int, int64_t (counted in double precision, ends exactly),
  // Vec2, Vec3, Color, Quat. The start value is read when the tween starts.
  template <class T, class Get, class Set, class V>
  static Tween To(Ref<T> target, Get get, Set set, V end, float duration);
  // Without a target: the caller keeps whatever the getter and setter touch alive.
  template <class Get, class Set, class V>
  static Tween To(Get get, Set set, V end, float duration);

  // Does nothing for `seconds`, then completes (use OnComplete); dies with `target` if given.
  static Tween Delay(float seconds, Ref<Object> target = {});
  static Sequence CreateSequence(Ref<Object> target = {});

  // Top-level tweens of `target` (as passed when they were made). Returns how many.
  static int Kill(Ref<Object> target, bool complete = false);
  static void KillAll(bool complete = false);
  static bool IsTweening(Ref<Object> target);
  // Live top-level tweens (sequences count once).
  static size_t ActiveCount();
};

namespace detail {

template <class T, class Get, class Set>
struct TweenAccess {
  static constexpr bool kTakesTarget = std::is_invocable_v<Get&, T&>;
  static auto Read(Get& get, Object* target) {
    if constexpr (kTakesTarget)
      return get(*static_cast<T*>(target));
    else
      return get();
  }
  template <class V>
  static void Write(Set& set, Object* target, V value) {
    if constexpr (std::is_invocable_v<Set&, T&, V>)
      set(*static_cast<T*>(target), value);
    else
      set(value);
  }
};

template <class T, class Get, class Set, class V>
struct ValueDriver final : TweenDriver {
  using Access = TweenAccess<T, Get, Set>;
  ValueDriver(Get g, Set s, V e) : get(std::move(g)), set(std::move(s)), end(e) {}
  void Begin(Object* target) override { start = Access::Read(get, target); }
  void Apply(Object* target, double progress) override {
    Access::Write(set, target, TweenLerp(start, end, progress));
  }
  Get get;
  Set set;
  V start{};
  V end;
};

template <class T, class Get, class Set, class E>
Tween MakeValueTween(Object* target, bool targeted, Get get, Set set, E end, float duration) {
  using Access = TweenAccess<T, Get, Set>;
  using V = std::decay_t<decltype(Access::Read(get, nullptr))>;
  static_assert(TweenValue<V>,
                "a tween drives float, double, int, int64_t, Vec2, Vec3, Color or Quat");
  NewTween made = CreateTween(target, targeted, duration);
  if (made.driver)
    made.driver->Emplace<ValueDriver<T, Get, Set, V>>(std::move(get), std::move(set), V(end));
  return made.handle;
}

}  // namespace detail

template <class T, class Get, class Set, class V>
Tween Tweens::To(Ref<T> target, Get get, Set set, V end, float duration) {
  return detail::MakeValueTween<T>(target.Get(), true, std::move(get), std::move(set), end,
                                   duration);
}

template <class Get, class Set, class V>
Tween Tweens::To(Get get, Set set, V end, float duration) {
  static_assert(std::is_invocable_v<Get&>, "an untargeted getter takes no arguments");
  return detail::MakeValueTween<Object>(nullptr, false, std::move(get), std::move(set), end,
                                        duration);
}

}  // namespace engine
