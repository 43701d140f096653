#pragma once
// The value types a tween can drive, and how each is interpolated. At progress exactly 1 every
// interpolation returns the end value itself (no rounding residue), so a finished tween sits
// on its target; progress outside 0..1 (Back, Elastic) extrapolates.
#include <concepts>
#include <cstdint>

#include "engine/math/Math.h"

namespace engine {

inline float TweenLerp(float a, float b, double t) {
  return t == 1 ? b : a + (b - a) * static_cast<float>(t);
}
inline double TweenLerp(double a, double b, double t) {
  return t == 1 ? b : a + (b - a) * t;
}
// Counted in double precision; ends on the exact 64-bit end value.
int64_t TweenLerp(int64_t a, int64_t b, double t);
inline int TweenLerp(int a, int b, double t) {
  return static_cast<int>(TweenLerp(int64_t{a}, int64_t{b}, t));
}
inline Vec2 TweenLerp(Vec2 a, Vec2 b, double t) {
  return {TweenLerp(a.x, b.x, t), TweenLerp(a.y, b.y, t)};
}
inline Vec3 TweenLerp(Vec3 a, Vec3 b, double t) {
  return {TweenLerp(a.x, b.x, t), TweenLerp(a.y, b.y, t), TweenLerp(a.z, b.z, t)};
}
inline Color TweenLerp(Color a, Color b, double t) {
  return {TweenLerp(a.r, b.r, t), TweenLerp(a.g, b.g, t), TweenLerp(a.b, b.b, t),
          TweenLerp(a.a, b.a, t)};
}
// Shortest-arc spherical interpolation.
Quat TweenLerp(Quat a, Quat b, double t);

template <class V>
concept TweenValue = requires(V a, double t) {
  { TweenLerp(a, a, t) } -> std::same_as<V>;
};

}  // namespace engine
