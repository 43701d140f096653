#include "Envelope.h"

#include <cmath>

#include "Signal.h"

namespace sfxgen {

std::vector<float> Envelope::render() const {
  const std::size_t attackEnd = toSamples(attack);
  const std::size_t gateEnd = toSamples(gate);
  const std::size_t releaseLength = toSamples(release);
  std::vector<float> out(gateEnd + releaseLength);
  // The fall is stepped by one factor a sample instead of an exp() per sample: this runs for
  // every note of every track.
  const double fall = std::exp(-1.0 / (decay * kSampleRate));
  double remaining = 1.0;  // share of (1 - sustain) not yet decayed
  double level = 0.0;
  for (std::size_t i = 0; i < gateEnd; ++i) {
    if (i < attackEnd) {
      level = static_cast<double>(i) / static_cast<double>(attackEnd);
    } else {
      level = sustain + (1.0 - sustain) * remaining;
      remaining *= fall;
    }
    out[i] = static_cast<float>(level);
  }
  // Squared ramp: starts at the held level and lands on silence with zero slope.
  for (std::size_t i = 0; i < releaseLength; ++i) {
    const double r = 1.0 - static_cast<double>(i) / static_cast<double>(releaseLength);
    out[gateEnd + i] = static_cast<float>(level * r * r);
  }
  return out;
}

}  // namespace sfxgen
