#include "Voices.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "Rng.h"

namespace sfxgen {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// sin(x) on [-pi, pi] from its Taylor series to x^15 (error below 1e-6).
constexpr double taylorSine(double x) {
  constexpr double kC3 = -1.0 / 6.0, kC5 = 1.0 / 120.0, kC7 = -1.0 / 5040.0, kC9 = 1.0 / 362880.0,
                   kC11 = -1.0 / 39916800.0, kC13 = 1.0 / 6227020800.0,
                   kC15 = -1.0 / 1307674368000.0;
  const double x2 = x * x;
  return x * (1.0 +
              x2 * (kC3 +
                    x2 * (kC5 + x2 * (kC7 + x2 * (kC9 + x2 * (kC11 + x2 * (kC13 + x2 * kC15)))))));
}

constexpr std::size_t kSineTableSize = 4096;  // a power of two, so wrapping is a mask

// One turn of sine plus a guard entry, built by the compiler: the same table on every
// processor, whichever code path its maths library would take.
constexpr std::array<double, kSineTableSize + 1> kSineTable = [] {
  std::array<double, kSineTableSize + 1> table{};
  for (std::size_t i = 0; i <= kSineTableSize; ++i) {
    const double x = kTwoPi * static_cast<double>(i) / kSineTableSize;
    table[i] = taylorSine(x > std::numbers::pi ? x - kTwoPi : x);
  }
  return table;
}();

// sin(x) by table and linear interpolation (error below 3e-7, far under one 16-bit step):
// tones call it twice a sample, and the library's sin() made up half of the generation time.
double sine(double x) {
  const double position = x * (kSineTableSize / kTwoPi);
  auto whole = static_cast<long long>(position);
  if (static_cast<double>(whole) > position) --whole;  // floor, for negative phases too
  const double fraction = position - static_cast<double>(whole);
  const std::size_t i = static_cast<std::size_t>(whole) & (kSineTableSize - 1);
  return kSineTable[i] + fraction * (kSineTable[i + 1] - kSineTable[i]);
}

// Keeps a phase in [0, 2 pi) so sin() stays accurate over long notes.
double advance(double phase, double step) {
  phase += step;
  return phase >= kTwoPi ? phase - kTwoPi : phase;
}

}  // namespace

Glide::Cursor::Cursor(const Glide& glide)
    : m_to(glide.to),
      m_offset(glide.from - glide.to),
      m_factor(std::exp(-1.0 / (glide.tau * kSampleRate))) {}

double Glide::Cursor::next() {
  const double value = m_to + m_offset;
  m_offset *= m_factor;
  return value;
}

Signal tone(const ToneShape& shape) {
  Signal out = shape.env.render();
  Glide::Cursor freq(shape.freq);
  Glide::Cursor index(shape.index);
  double carrier = 0.0;
  double modulator = 0.0;
  for (float& sample : out) {
    const double step = kTwoPi * freq.next() / kSampleRate;
    sample *= static_cast<float>(sine(carrier + index.next() * sine(modulator)));
    carrier = advance(carrier, step);
    modulator = advance(modulator, step * shape.ratio);
  }
  return out;
}

Signal noise(const NoiseShape& shape) {
  Signal out = shape.env.render();
  Rng rng(shape.seed);
  Svf filter;
  for (std::size_t i = 0; i < out.size(); ++i) {
    filter.setup(shape.cutoff(toSeconds(i)), shape.q);
    out[i] *= static_cast<float>(filter.process(rng.bipolar(), shape.mode));
  }
  return out;
}

std::function<double(double)> fixedCutoff(double hz) {
  return [hz](double) { return hz; };
}

Signal noiseTick(double centre, double q, double decay, std::uint64_t seed) {
  return noise({.cutoff = fixedCutoff(centre),
                .q = q,
                .env = {.attack = 0.0005, .decay = decay, .gate = decay * 3.0, .release = decay},
                .seed = seed});
}

Signal hiss(double cutoff, const Envelope& env, std::uint64_t seed) {
  return noise({.cutoff = fixedCutoff(cutoff),
                .mode = FilterMode::High,
                .q = 0.7,
                .env = env,
                .seed = seed});
}

Signal bell(double freq, double decay, double brightness) {
  return tone({.freq = Glide::constant(freq),
               .env = {.attack = 0.002, .decay = decay, .gate = decay * 2.5, .release = decay},
               .ratio = 3.5,
               .index = {brightness, 0.3, decay * 0.4}});
}

Signal kickDrum() {
  return tone({.freq = {150.0, 48.0, 0.03},
               .env = {.attack = 0.001, .decay = 0.12, .gate = 0.22, .release = 0.06},
               .index = {1.2, 0.0, 0.01}});
}

Signal hiHat(double ring) {
  return hiss(7500.0, {.attack = 0.0005, .decay = ring, .gate = ring * 3.0, .release = ring}, 77);
}

Signal woodBlock() {
  Signal out = tone({.freq = {1250.0, 950.0, 0.006},
                     .env = {.attack = 0.0008, .decay = 0.035, .gate = 0.1, .release = 0.03},
                     .ratio = 2.3,
                     .index = {1.5, 0.0, 0.01}});
  mixInto(out, noiseTick(2600.0, 3.0, 0.012, 91), 0, 0.35f);
  return out;
}

}  // namespace sfxgen
