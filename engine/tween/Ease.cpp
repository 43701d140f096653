/*
 * Evaluate clamps time at both ends, then calls the curve that kCurves holds at the index of the
 * Ease value. The curves are plain functions over 0 to 1: the power family comes from three
 * templates, and the other two bounces are mirrored or halved from OutBounce. Some formulas miss
 * their ends slightly, so the clamp is what gives exactly 0 and 1.
 */
#include "engine/tween/Ease.h"

#include <array>
#include <cmath>

namespace engine {
namespace {

constexpr double kPiD = 3.14159265358979323846;
constexpr double kBack = 1.70158;  // 10% overshoot
constexpr double kBackInOut = kBack * 1.525;
constexpr double kElastic = 2 * kPiD / 3;  // period 0.3
constexpr double kElasticInOut = 2 * kPiD / 4.5;

double Pow(double t, int n) {
  double r = 1;
  for (int i = 0; i < n; ++i) r *= t;
  return r;
}
template <int N>
double InPow(double t) {
  return Pow(t, N);
}
template <int N>
double OutPow(double t) {
  return 1 - Pow(1 - t, N);
}
template <int N>
double InOutPow(double t) {
  return t < 0.5 ? Pow(2, N - 1) * Pow(t, N) : 1 - Pow(-2 * t + 2, N) / 2;
}

double Linear(double t) {
  return t;
}
double InSine(double t) {
  return 1 - std::cos(t * kPiD / 2);
}
double OutSine(double t) {
  return std::sin(t * kPiD / 2);
}
double InOutSine(double t) {
  return -(std::cos(kPiD * t) - 1) / 2;
}
// At t = 0 this is 2^-10, about 0.001 rather than 0; Evaluate hides the gap by not calling it
// there.
double InExpo(double t) {
  return std::pow(2, 10 * t - 10);
}
double OutExpo(double t) {
  return 1 - std::pow(2, -10 * t);
}
double InOutExpo(double t) {
  return t < 0.5 ? std::pow(2, 20 * t - 10) / 2 : (2 - std::pow(2, -20 * t + 10)) / 2;
}
double InBack(double t) {
  return (kBack + 1) * t * t * t - kBack * t * t;
}
double OutBack(double t) {
  return 1 + (kBack + 1) * Pow(t - 1, 3) + kBack * Pow(t - 1, 2);
}
double InOutBack(double t) {
  const double c = kBackInOut;
  return t < 0.5 ? (Pow(2 * t, 2) * ((c + 1) * 2 * t - c)) / 2
                 : (Pow(2 * t - 2, 2) * ((c + 1) * (t * 2 - 2) + c) + 2) / 2;
}
double InElastic(double t) {
  return -std::pow(2, 10 * t - 10) * std::sin((t * 10 - 10.75) * kElastic);
}
double OutElastic(double t) {
  return std::pow(2, -10 * t) * std::sin((t * 10 - 0.75) * kElastic) + 1;
}
double InOutElastic(double t) {
  const double s = std::sin((20 * t - 11.125) * kElasticInOut);
  return t < 0.5 ? -(std::pow(2, 20 * t - 10) * s) / 2 : (std::pow(2, -20 * t + 10) * s) / 2 + 1;
}
// Four parabolas of the same steepness, each centred on its own low point. They touch 1 where they
// meet: at t = 1 / d the first gives n / (d * d) = 1, and the second gives 0.25 + 0.75 = 1.
double OutBounce(double t) {
  constexpr double n = 7.5625, d = 2.75;
  auto arc = [](double u, double top) { return n * u * u + top; };
  if (t < 1 / d) return arc(t, 0);
  if (t < 2 / d) return arc(t - 1.5 / d, 0.75);
  if (t < 2.5 / d) return arc(t - 2.25 / d, 0.9375);
  return arc(t - 2.625 / d, 0.984375);
}
double InBounce(double t) {
  return 1 - OutBounce(1 - t);
}
double InOutBounce(double t) {
  return t < 0.5 ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
}

// In the order of the enumeration.
constexpr std::array<double (*)(double), static_cast<size_t>(Ease::Count)> kCurves = {
    Linear,       InSine,    OutSine,     InOutSine,  InPow<2>,  OutPow<2>,   InOutPow<2>,
    InPow<3>,     OutPow<3>, InOutPow<3>, InPow<4>,   OutPow<4>, InOutPow<4>, InExpo,
    OutExpo,      InOutExpo, InBack,      OutBack,    InOutBack, InElastic,   OutElastic,
    InOutElastic, InBounce,  OutBounce,   InOutBounce};

}  // namespace

double Evaluate(Ease ease, double t) {
  if (!(t > 0)) return 0;  // also NaN
  if (t >= 1) return 1;
  size_t i = static_cast<size_t>(ease);
  // A value outside the table, such as Count, falls back to linear progress.
  return i < kCurves.size() ? kCurves[i](t) : t;
}

}  // namespace engine
