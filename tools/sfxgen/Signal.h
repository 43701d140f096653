#pragma once

#include <cstddef>
#include <vector>

namespace sfxgen {

inline constexpr int kSampleRate = 44100;

// Mono samples, full scale = 1.
using Signal = std::vector<float>;
// One Signal per channel, all of the same length.
using Channels = std::vector<Signal>;

std::size_t toSamples(double seconds);
double toSeconds(std::size_t sample);

// Adds src * gain into dst from `offset` on, growing dst when src runs past its end.
void mixInto(Signal& dst, const Signal& src, std::size_t offset, float gain);
// Adds src * gain into dst from `offset` on, wrapping past the end onto the start: sound that
// rings over a loop point is heard again at the head of the loop.
void mixWrapped(Signal& dst, const Signal& src, std::size_t offset, float gain);

// Linear ramps from and to silence, so a one-shot starts and stops without a click.
void fadeEdges(Signal& s, double inSeconds, double outSeconds);

float peakOf(const Channels& channels);
// Scales every channel by one factor so that the loudest sample sits at `peak`; silence stays.
void normalise(Channels& channels, float peak);

}  // namespace sfxgen
