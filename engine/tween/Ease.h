#pragma once
// Easing curves: pure functions from normalised time (0..1) to progress, looked up in a
// table by Ease. Every curve gives exactly 0 at t <= 0 and exactly 1 at t >= 1, so a tween
// lands on its end value; Back and Elastic overshoot in between.
#include <cstdint>

namespace engine {

enum class Ease : uint8_t {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,  // the default of every tween
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InExpo,
  OutExpo,
  InOutExpo,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
  Count
};

// Double precision so long counting tweens (money) stay exact enough.
double Evaluate(Ease ease, double t);

}  // namespace engine
