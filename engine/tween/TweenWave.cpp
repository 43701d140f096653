/*
 * Turns a tween's progress into an offset that swings or jolts around zero. WaveOffset finds the
 * two waypoints around the current progress and blends them, computing each from its index alone.
 * Nothing is stored between calls, so the same wave and progress give the same offset in whatever
 * order they are asked for.
 */
#include "engine/tween/TweenWave.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr double kPiD = 3.14159265358979323846;

// 0.5 s at vibrato 10 gives 5 segments. The minimum of 2 leaves at least one waypoint off zero and
// keeps PunchPoint's divisor, segments - 1, above zero.
int Segments(float duration, int vibrato) {
  return std::max(2, static_cast<int>(std::max(vibrato, 0) * std::max(duration, 0.0f)));
}

// A well-mixed number in [0, 1) for waypoint k of a path (splitmix64).
double Hash01(uint64_t seed, uint64_t k) {
  uint64_t z = seed + (k + 1) * 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return static_cast<double>(z >> 11) * (1.0 / 9007199254740992.0);
}

// Out and back with decaying swings: + at odd waypoints, −elasticity at even ones.
Vec3 PunchPoint(const Wave& w, int k) {
  // With 5 segments, waypoints 1 to 4 decay as 1, 0.75, 0.5, 0.25.
  const float decay = 1.0f - float(k - 1) / float(w.segments - 1);
  const float sign = k % 2 == 1 ? 1.0f : -std::clamp(w.shape, 0.0f, 1.0f);
  return w.amount * (sign * decay);
}

// Each jolt roughly opposite the last, turned by up to `randomness` degrees.
Vec3 ShakePoint(const Wave& w, int k) {
  const float fade = w.fadeOut ? float(w.segments - k) / float(w.segments) : 1.0f;
  const double jitter = Hash01(w.seed, uint64_t(k)) * 2 - 1;
  const double randomness = std::clamp(double(w.shape), 0.0, 180.0);
  // Hash index 0 picks the heading shared by the whole path; jitter uses k from 1 up, since Point
  // answers k = 0 itself.
  const double degrees = Hash01(w.seed, 0) * 360 + k * 180.0 + jitter * randomness;
  const double radians = degrees * kPiD / 180;
  const float side = k % 2 == 1 ? 1.0f : -1.0f;
  const float depth = static_cast<float>(1 - 0.5 * std::abs(jitter) * randomness / 180);
  return {static_cast<float>(std::cos(radians)) * w.amount.x * fade,
          static_cast<float>(std::sin(radians)) * w.amount.y * fade,
          side * depth * w.amount.z * fade};
}

Vec3 Point(const Wave& w, int k) {
  if (k <= 0 || k >= w.segments) return {};
  return w.kind == Wave::Kind::Punch ? PunchPoint(w, k) : ShakePoint(w, k);
}

}  // namespace

Wave PunchWave(Vec3 punch, float duration, int vibrato, float elasticity) {
  return {Wave::Kind::Punch, punch, Segments(duration, vibrato), elasticity, true, 0};
}

Wave ShakeWave(Vec3 strength, float duration, int vibrato, float randomness, bool fadeOut,
               uint64_t seed) {
  return {Wave::Kind::Shake, strength, Segments(duration, vibrato), randomness, fadeOut, seed};
}

Vec3 WaveOffset(const Wave& w, double progress) {
  const double position = std::clamp(progress, 0.0, 1.0) * w.segments;
  // At progress 1 the position equals segments, so the cap keeps k on the last segment with f = 1,
  // which blends fully to the zero end point.
  const int k = std::min(static_cast<int>(position), w.segments - 1);
  const double f = position - k;
  const double smooth = (1 - std::cos(kPiD * f)) / 2;
  return Vec3::Lerp(Point(w, k), Point(w, k + 1), static_cast<float>(smooth));
}

}  // namespace engine
