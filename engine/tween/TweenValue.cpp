/*
 * Blends 64-bit integers and rotations, where the plain a + (b - a) * t is not enough: integers
 * need clamping and rounding, rotations an even turn along the shorter arc.
 */
#include "engine/tween/TweenValue.h"

#include <cmath>
#include <limits>

namespace engine {

int64_t TweenLerp(int64_t a, int64_t b, double t) {
  if (t == 1) return b;
  if (t == 0) return a;
  double v = static_cast<double>(a) + (static_cast<double>(b) - static_cast<double>(a)) * t;
  // Overshooting eases must not push the value past what int64 holds.
  constexpr double kMax = 9.2233720368547748e18;  // just below 2^63
  // The negated test also catches NaN, so llround below sees only values it can represent.
  if (!(v > -kMax)) return std::numeric_limits<int64_t>::min();
  if (!(v < kMax)) return std::numeric_limits<int64_t>::max();
  return std::llround(v);
}

Quat TweenLerp(Quat a, Quat b, double t) {
  if (t == 1) return b;
  double dot = double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z + double(a.w) * b.w;
  double sign = 1;
  if (dot < 0) {  // the same rotation the short way round
    dot = -dot;
    sign = -1;
  }
  // Nearly equal rotations keep these linear weights, because sin(angle) is then close to zero and
  // a poor divisor. At dot 0 and t 0.5 both weights become about 0.707.
  double wa = 1 - t, wb = t;
  if (dot < 0.9995) {
    double angle = std::acos(dot);
    double s = std::sin(angle);
    wa = std::sin((1 - t) * angle) / s;
    wb = std::sin(t * angle) / s;
  }
  wb *= sign;
  Quat q{float(wa * a.x + wb * b.x), float(wa * a.y + wb * b.y), float(wa * a.z + wb * b.z),
         float(wa * a.w + wb * b.w)};
  float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  return len > 0 ? Quat{q.x / len, q.y / len, q.z / len, q.w / len} : b;
}

}  // namespace engine
