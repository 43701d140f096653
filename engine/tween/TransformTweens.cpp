// Transform verbs: moves, scales, rotations, punches and shakes.
#include <algorithm>
#include <cmath>

#include "engine/scene/Transform.h"
#include "engine/tween/TweenWave.h"
#include "engine/tween/Tweens.h"

namespace engine {
namespace {

// A getter and setter pair, so that one driver class can animate world position, local position or
// local scale.
struct Property {
  Vec3 (*get)(Transform&);
  void (*set)(Transform&, Vec3);
};
constexpr Property kPosition{[](Transform& t) { return t.Position(); },
                             [](Transform& t, Vec3 v) { t.SetPosition(v); }};
constexpr Property kLocalPosition{[](Transform& t) { return t.localPosition; },
                                  [](Transform& t, Vec3 v) { t.localPosition = v; }};
constexpr Property kLocalScale{[](Transform& t) { return t.localScale; },
                               [](Transform& t, Vec3 v) { t.localScale = v; }};

// Bit flags: kXYZ is 1 + 2 + 4, and VectorDriver tests each axis with a bitwise and.
enum Axes : uint8_t { kX = 1, kY = 2, kZ = 4, kXYZ = 7 };

// The cast is unchecked. It holds because Make, which creates the tweens for all drivers here,
// passes a Transform as the target.
Transform& AsTransform(Object* target) {
  return *static_cast<Transform*>(target);
}

// Moves the chosen axes from their start to the end; the others stay free for other tweens.
struct VectorDriver final : detail::TweenDriver {
  VectorDriver(Property p, uint8_t a, Vec3 e) : property(p), axes(a), end(e) {}
  // Read when the tween starts, not when it is created, so a delayed or appended tween sets off
  // from wherever the object is by then.
  void Begin(Object* target) override { start = property.get(AsTransform(target)); }
  void Apply(Object* target, double progress) override {
    Transform& t = AsTransform(target);
    const Vec3 lerped = TweenLerp(start, end, progress);
    // With a partial mask the current value is read again on each step and only the chosen axes
    // are replaced. MoveX to 10 from (2, 5, 0) writes x = 6 at progress 0.5 and keeps whatever y
    // another tween has just set. With all three axes the read is skipped, since every component
    // is overwritten.
    Vec3 v = axes == kXYZ ? lerped : property.get(t);
    if (axes & kX) v.x = lerped.x;
    if (axes & kY) v.y = lerped.y;
    if (axes & kZ) v.z = lerped.z;
    property.set(t, v);
  }
  Property property;
  uint8_t axes;
  Vec3 end;
  Vec3 start{};
};

// Turns towards, through or by an euler rotation, in world or local space. Begin keeps the start
// both as a quaternion and as euler angles because the modes interpolate different things; Apply
// computes from that start each time, so steps do not accumulate error.
struct RotateDriver final : detail::TweenDriver {
  RotateDriver(bool w, RotateMode m, Vec3 e) : world(w), mode(m), end(e) {}
  void Begin(Object* target) override {
    Transform& t = AsTransform(target);
    start = world ? t.Rotation() : t.localRotation;
    startEuler = start.ToEuler();
  }
  void Apply(Object* target, double progress) override {
    Quat q;
    switch (mode) {
      case RotateMode::Fast:
        // Blends two orientations, so whole turns in the end angles are not played out as they are
        // in Beyond360.
        q = TweenLerp(start, Quat::Euler(end), progress);
        break;
      case RotateMode::Beyond360:
        // Interpolates the angles themselves, so going from 0 to 720 degrees passes 360 at
        // progress 0.5 and makes two full turns.
        q = Quat::Euler(TweenLerp(startEuler, end, progress));
        break;
      case RotateMode::Add:
        // Here end is an amount to turn, not a destination: 90 degrees at progress 0.5 puts a 45
        // degree turn on top of the start.
        q = start * Quat::Euler(end * static_cast<float>(progress));
        break;
    }
    Transform& t = AsTransform(target);
    if (world)
      t.SetRotation(q);
    else
      t.localRotation = q;
  }
  bool world;
  RotateMode mode;
  Vec3 end;
  Quat start{};
  Vec3 startEuler{};
};

// Adds a wave (punch or shake) to the start position or scale; the wave ends at zero.
struct WaveDriver final : detail::TweenDriver {
  WaveDriver(Property p, const Wave& w) : property(p), wave(w) {}
  void Begin(Object* target) override { start = property.get(AsTransform(target)); }
  void Apply(Object* target, double progress) override {
    // The offset is added to the stored start, never to the current value, so offsets do not pile
    // up and a wave that ends at zero brings the property back. All three axes are written, so
    // changes made to this property by others while the wave runs are overwritten.
    property.set(AsTransform(target), start + WaveOffset(wave, progress));
  }
  Property property;
  Wave wave;
  Vec3 start{};
};

// The same wave as euler degrees turned on top of the start rotation (exact at rest).
struct WaveRotationDriver final : detail::TweenDriver {
  explicit WaveRotationDriver(const Wave& w) : wave(w) {}
  void Begin(Object* target) override { start = AsTransform(target).localRotation; }
  void Apply(Object* target, double progress) override {
    AsTransform(target).localRotation = start * Quat::Euler(WaveOffset(wave, progress));
  }
  Wave wave;
  Quat start{};
};

// Creates a tween bound to t and builds its driver in place inside the pooled record. The
// arguments go to the driver's constructor; start values are not read here but later, in Begin.
// The driver pointer is tested because CreateTween leaves it null when it makes no tween, and the
// handle returned is then inactive.
template <class Driver, class... A>
Tween Make(Transform& t, float duration, A&&... args) {
  detail::NewTween made = detail::CreateTween(&t, true, duration);
  if (made.driver) made.driver->Emplace<Driver>(std::forward<A>(args)...);
  return made.handle;
}

// Each shake takes its own path; counting keeps runs reproducible without drawing from the
// game's random source (a shake must not change what the game draws next).
uint64_t NextShakeSeed() {
  // Shared by all shakes for the whole run of the process. The first seed is 1, and the same order
  // of shake calls gives the same seeds again.
  static uint64_t shakes = 0;
  return ++shakes;
}

// Common path of the move and scale verbs: the property says what is animated, the mask which
// axes.
Tween Vector(Transform& t, Property p, uint8_t axes, Vec3 to, float duration) {
  return Make<VectorDriver>(t, duration, p, axes, to);
}

}  // namespace

Tween Tweens::Move(Transform& t, Vec3 to, float d) {
  return Vector(t, kPosition, kXYZ, to, d);
}
Tween Tweens::MoveX(Transform& t, float x, float d) {
  // The zeros for y and z are never written, because the mask holds only kX.
  return Vector(t, kPosition, kX, {x, 0, 0}, d);
}
Tween Tweens::MoveY(Transform& t, float y, float d) {
  return Vector(t, kPosition, kY, {0, y, 0}, d);
}
Tween Tweens::MoveZ(Transform& t, float z, float d) {
  return Vector(t, kPosition, kZ, {0, 0, z}, d);
}
Tween Tweens::LocalMove(Transform& t, Vec3 to, float d) {
  return Vector(t, kLocalPosition, kXYZ, to, d);
}
Tween Tweens::LocalMoveX(Transform& t, float x, float d) {
  return Vector(t, kLocalPosition, kX, {x, 0, 0}, d);
}
Tween Tweens::LocalMoveY(Transform& t, float y, float d) {
  return Vector(t, kLocalPosition, kY, {0, y, 0}, d);
}
Tween Tweens::LocalMoveZ(Transform& t, float z, float d) {
  return Vector(t, kLocalPosition, kZ, {0, 0, z}, d);
}
Tween Tweens::Scale(Transform& t, Vec3 to, float d) {
  return Vector(t, kLocalScale, kXYZ, to, d);
}
// One factor for all three axes, passed on to the vector overload.
Tween Tweens::Scale(Transform& t, float s, float d) {
  return Scale(t, Vec3{s, s, s}, d);
}
Tween Tweens::ScaleX(Transform& t, float x, float d) {
  return Vector(t, kLocalScale, kX, {x, 0, 0}, d);
}
Tween Tweens::ScaleY(Transform& t, float y, float d) {
  return Vector(t, kLocalScale, kY, {0, y, 0}, d);
}
Tween Tweens::ScaleZ(Transform& t, float z, float d) {
  return Vector(t, kLocalScale, kZ, {0, 0, z}, d);
}

Tween Tweens::Rotate(Transform& t, Vec3 euler, float d, RotateMode mode) {
  // The flag selects world rotation; LocalRotate passes false and is otherwise the same.
  return Make<RotateDriver>(t, d, true, mode, euler);
}
Tween Tweens::LocalRotate(Transform& t, Vec3 euler, float d, RotateMode mode) {
  return Make<RotateDriver>(t, d, false, mode, euler);
}

Tween Tweens::PunchPosition(Transform& t, Vec3 punch, float d, int vibrato, float elasticity) {
  // The duration goes in twice: once as the length of the tween and once to shape the wave, so
  // both must be the same value. A later change to one alone would put them out of step.
  return Make<WaveDriver>(t, d, kLocalPosition, PunchWave(punch, d, vibrato, elasticity));
}
Tween Tweens::PunchScale(Transform& t, Vec3 punch, float d, int vibrato, float elasticity) {
  return Make<WaveDriver>(t, d, kLocalScale, PunchWave(punch, d, vibrato, elasticity));
}
Tween Tweens::PunchRotation(Transform& t, Vec3 punch, float d, int vibrato, float elasticity) {
  return Make<WaveRotationDriver>(t, d, PunchWave(punch, d, vibrato, elasticity));
}

Tween Tweens::ShakePosition(Transform& t, float d, Vec3 strength, int vibrato, float randomness,
                            bool fadeOut) {
  // Takes a new seed on each call, so two shakes with equal arguments still get different seeds.
  return Make<WaveDriver>(t, d, kLocalPosition,
                          ShakeWave(strength, d, vibrato, randomness, fadeOut, NextShakeSeed()));
}
Tween Tweens::ShakePosition(Transform& t, float d, float strength, int vibrato, float randomness,
                            bool fadeOut) {
  // A single strength shakes x and y only; z stays 0, which keeps the object at its depth. Use the
  // vector overload to shake z too.
  return ShakePosition(t, d, Vec3{strength, strength, 0}, vibrato, randomness, fadeOut);
}
Tween Tweens::ShakeRotation(Transform& t, float d, Vec3 strength, int vibrato, float randomness,
                            bool fadeOut) {
  // Strength is in euler degrees here and acts on the local rotation, through the driver that
  // punches use as well.
  return Make<WaveRotationDriver>(
      t, d, ShakeWave(strength, d, vibrato, randomness, fadeOut, NextShakeSeed()));
}

}  // namespace engine
