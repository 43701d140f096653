/*
 * Evaluates keyed curves and gradients through one shared search, which walks the keys in order
 * and so needs them sorted by ascending time.
 */
#include "engine/render/Curves.h"

namespace engine {
namespace {

// The keyed value at t: lerp(key before, key after, weight between them).
template <class Keys, class Lerp>
auto Sample(const Keys& keys, float t, Lerp lerp) {
  // front() needs at least one key, which is why both Evaluate methods return early on an empty
  // list.
  if (t <= keys.front().time) return lerp(keys.front(), keys.front(), 0.0f);
  for (size_t i = 1; i < keys.size(); ++i) {
    if (t < keys[i].time) {
      float span = keys[i].time - keys[i - 1].time;
      // With keys at 0.2 and 0.6, t = 0.3 gives weight 0.25.
      return lerp(keys[i - 1], keys[i], span > 0 ? (t - keys[i - 1].time) / span : 1.0f);
    }
  }
  return lerp(keys.back(), keys.back(), 0.0f);
}

}  // namespace

float Curve::Evaluate(float t) const {
  if (keys.empty()) return 1;
  return Sample(keys, t, [](const Key& a, const Key& b, float w) {
    return a.value + (b.value - a.value) * w;
  });
}

Color Gradient::Evaluate(float t) const {
  if (keys.empty()) return Color::White();
  return Sample(keys, t, [](const Key& a, const Key& b, float w) {
    return Color::Lerp(a.color, b.color, w);
  });
}

}  // namespace engine
