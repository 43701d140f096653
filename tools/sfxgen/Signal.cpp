/*
 * Holds the sample-level arithmetic the voices and the song renderer share: converting time,
 * mixing buffers, fading and levelling. Everything works in place on the caller's buffers.
 */
#include "Signal.h"

#include <algorithm>
#include <cmath>

namespace sfxgen {

std::size_t toSamples(double seconds) {
  // A negative time is clamped to 0 first, as it would turn into a huge unsigned count.
  return static_cast<std::size_t>(std::llround(std::max(seconds, 0.0) * kSampleRate));
}

double toSeconds(std::size_t sample) {
  return static_cast<double>(sample) / kSampleRate;
}

void mixInto(Signal& dst, const Signal& src, std::size_t offset, float gain) {
  if (dst.size() < offset + src.size()) dst.resize(offset + src.size(), 0.0f);
  for (std::size_t i = 0; i < src.size(); ++i) dst[offset + i] += src[i] * gain;
}

void mixWrapped(Signal& dst, const Signal& src, std::size_t offset, float gain) {
  if (dst.empty()) return;
  // An offset beyond the end wraps too, and a src longer than dst goes round as often as needed.
  std::size_t at = offset % dst.size();
  for (float sample : src) {
    dst[at] += sample * gain;
    if (++at == dst.size()) at = 0;
  }
}

void fadeEdges(Signal& s, double inSeconds, double outSeconds) {
  // Clamped to the signal's length; where the two ramps overlap, their gains multiply.
  const std::size_t in = std::min(toSamples(inSeconds), s.size());
  const std::size_t out = std::min(toSamples(outSeconds), s.size());
  for (std::size_t i = 0; i < in; ++i) s[i] *= static_cast<float>(i) / static_cast<float>(in);
  for (std::size_t i = 0; i < out; ++i) {
    s[s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
  }
}

float peakOf(const Channels& channels) {
  float peak = 0.0f;
  for (const Signal& s : channels) {
    for (float sample : s) peak = std::max(peak, std::fabs(sample));
  }
  return peak;
}

void normalise(Channels& channels, float peak) {
  const float current = peakOf(channels);
  // Silence has no peak to divide by.
  if (current <= 0.0f) return;
  const float gain = peak / current;
  for (Signal& s : channels) {
    for (float& sample : s) sample *= gain;
  }
}

}  // namespace sfxgen
