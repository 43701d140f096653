#pragma once

#include <cstdint>
#include <functional>

#include "Envelope.h"
#include "Filters.h"
#include "Signal.h"

namespace sfxgen {

// A value gliding exponentially from `from` towards `to` with time constant `tau` seconds.
struct Glide {
  double from = 0.0;
  double to = 0.0;
  double tau = 1.0;

  static Glide constant(double value) { return {value, value, 1.0}; }

  // Walks the glide one sample at a time, by multiplication rather than an exp() per sample.
  class Cursor {
   public:
    explicit Cursor(const Glide& glide);
    double next();

   private:
    double m_to;
    double m_offset;
    double m_factor;
  };
};

// A two-operator FM tone; with index 0 it is a plain sine.
struct ToneShape {
  Glide freq = Glide::constant(440.0);  // carrier, Hz
  Envelope env;
  double ratio = 1.0;                // modulator frequency / carrier frequency
  Glide index = Glide::constant(0);  // modulation depth in radians
};

Signal tone(const ToneShape& shape);

// Seeded white noise through a state-variable filter whose cutoff follows `cutoff(t)`.
struct NoiseShape {
  std::function<double(double)> cutoff = [](double) { return 1000.0; };  // Hz at t seconds
  FilterMode mode = FilterMode::Band;
  double q = 1.0;
  Envelope env;
  std::uint64_t seed = 1;
};

Signal noise(const NoiseShape& shape);

// A cutoff that stays put.
std::function<double(double)> fixedCutoff(double hz);
// A few milliseconds of band-passed noise: the tick of a contact, under a tone's attack.
Signal noiseTick(double centre, double q, double decay, std::uint64_t seed);

// White noise above `cutoff` Hz: air, slashes, cymbals and hats.
Signal hiss(double cutoff, const Envelope& env, std::uint64_t seed);

// A struck bell: an inharmonic modulator whose brightness (FM index) fades before the tone.
Signal bell(double freq, double decay, double brightness);

// Percussion shared by the one-shots and the music, at full level.
Signal kickDrum();
// ring: s, time constant of the hiss; short for a closed hat, longer for an open one.
Signal hiHat(double ring);
Signal woodBlock();

}  // namespace sfxgen
