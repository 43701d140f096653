/*
 * Implements recursive filters that carry state from sample to sample, so one instance must serve
 * one continuous signal, fed in order.
 */
#include "Filters.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Signal.h"

namespace sfxgen {

void Svf::setup(double cutoff, double q) {
  // Skips the costly tan() while the settings hold still; a swept cutoff recomputes the
  // coefficients without resetting the filter's memory.
  if (cutoff == m_cutoff && q == m_q) return;
  m_cutoff = cutoff;
  m_q = q;
  // The tangent grows without bound towards half the sample rate, so the cutoff stops short of it.
  // `q` is a divisor and must not be zero.
  const double nyquistSafe = 0.45 * kSampleRate;
  const double g = std::tan(std::numbers::pi * std::clamp(cutoff, 10.0, nyquistSafe) / kSampleRate);
  m_k = 1.0 / q;
  m_a1 = 1.0 / (1.0 + g * (g + m_k));
  m_a2 = g * m_a1;
  m_a3 = g * m_a2;
}

double Svf::process(double x, FilterMode mode) {
  const double v3 = x - m_ic2;
  const double v1 = m_a1 * m_ic1 + m_a2 * v3;
  const double v2 = m_ic2 + m_a2 * m_ic1 + m_a3 * v3;
  m_ic1 = 2.0 * v1 - m_ic1;
  m_ic2 = 2.0 * v2 - m_ic2;
  switch (mode) {
    case FilterMode::Low:
      return v2;
    case FilterMode::Band:
      return v1;
    case FilterMode::High:
      break;
  }
  return x - m_k * v1 - v2;
}

OnePoleLowpass::OnePoleLowpass(double cutoff)
    : m_coefficient(
          static_cast<float>(1.0 - std::exp(-2.0 * std::numbers::pi * cutoff / kSampleRate))) {}

float OnePoleLowpass::process(float x) {
  m_state += m_coefficient * (x - m_state);
  return m_state;
}

float DcBlocker::process(float x) {
  // Pole for a corner near 20 Hz: a constant input cancels in the difference, and what remains
  // decays by this factor each sample.
  constexpr float kPole = 1.0f - 2.0f * std::numbers::pi_v<float> * 20.0f / kSampleRate;
  m_lastOut = x - m_lastIn + kPole * m_lastOut;
  m_lastIn = x;
  return m_lastOut;
}

}  // namespace sfxgen
