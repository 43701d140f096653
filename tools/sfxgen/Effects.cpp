#include "Effects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "Rng.h"
#include "Voices.h"

namespace sfxgen {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// A small metal disc: a few inharmonic partials, the higher ones dying faster.
Signal coin(double freq, double decay) {
  constexpr std::array<double, 4> kRatios = {1.0, 2.41, 3.93, 5.37};
  constexpr std::array<float, 4> kLevels = {1.0f, 0.55f, 0.35f, 0.2f};
  Signal out;
  for (std::size_t p = 0; p < kRatios.size(); ++p) {
    const double d = decay / (1.0 + 0.6 * static_cast<double>(p));
    mixInto(out,
            tone({.freq = Glide::constant(freq * kRatios[p]),
                  .env = {.attack = 0.0008, .decay = d, .gate = d * 3.0, .release = d}}),
            0, kLevels[p]);
  }
  return out;
}

// A brass-like FM note that brightens as it speaks.
Signal brass(double freq, double gate, double release) {
  return tone(
      {.freq = Glide::constant(freq),
       .env = {.attack = 0.015, .decay = 0.2, .sustain = 0.45, .gate = gate, .release = release},
       .index = {0.4, 2.2, 0.04}});
}

}  // namespace

Signal buttonClick() {
  Signal out = tone({.freq = {1400.0, 650.0, 0.012},
                     .env = {.attack = 0.0015, .decay = 0.012, .gate = 0.045, .release = 0.012},
                     .index = {0.6, 0.0, 0.005}});
  mixInto(out, noiseTick(3500.0, 1.5, 0.003, 11), 0, 0.25f);
  return out;
}

Signal throwWhoosh() {
  // The band rises as the object leaves the hand and falls as it flies off, peaking early.
  const auto sweep = [](double t) {
    const double rise = std::sin(std::numbers::pi * std::pow(std::min(t / 0.3, 1.0), 0.85));
    return 300.0 + 2600.0 * rise * rise;
  };
  const Envelope env{.attack = 0.12, .decay = 0.1, .gate = 0.22, .release = 0.08};
  Signal out = noise({.cutoff = sweep, .q = 1.8, .env = env, .seed = 21});
  mixInto(out,
          noise({.cutoff = [sweep](double t) { return 0.5 * sweep(t); },
                 .mode = FilterMode::Low,
                 .q = 0.7,
                 .env = env,
                 .seed = 22}),
          0, 0.5f);
  return out;
}

Signal bombBlast() {
  const Envelope tail{.attack = 0.004, .decay = 0.3, .gate = 1.0, .release = 0.2};
  Signal out = noise({.cutoff = fixedCutoff(7000.0),
                      .mode = FilterMode::Low,
                      .q = 0.7,
                      .env = {.attack = 0.001, .decay = 0.02, .gate = 0.05, .release = 0.02},
                      .seed = 31});
  for (float& s : out) s *= 0.7f;
  mixInto(out,
          noise({.cutoff = [](double t) { return 150.0 + 3000.0 * std::exp(-t / 0.15); },
                 .mode = FilterMode::Low,
                 .env = tail,
                 .seed = 32}),
          0, 1.0f);
  mixInto(out, tone({.freq = {110.0, 38.0, 0.12}, .env = tail, .index = {1.5, 0.0, 0.05}}), 0,
          0.9f);
  // The rumble: resonant low noise that slowly rolls while it dies away.
  mixInto(out,
          noise({.cutoff = [](double t) { return 90.0 + 40.0 * std::sin(kTwoPi * 3.0 * t); },
                 .mode = FilterMode::Low,
                 .q = 2.0,
                 .env = {.attack = 0.05, .decay = 0.5, .gate = 1.0, .release = 0.2},
                 .seed = 33}),
          0, 1.6f);
  // Level first, then saturate: the soft knee makes the boom dense without hard clipping.
  Channels levelled{std::move(out)};
  normalise(levelled, 1.0f);
  for (float& s : levelled[0]) s = std::tanh(1.6f * s);
  return std::move(levelled[0]);
}

Signal redPacketSparkle() {
  // A rising major arpeggio on bells, C6 E6 G6 C7.
  constexpr std::array<double, 4> kArpeggio = {1046.5, 1318.5, 1568.0, 2093.0};
  Signal out;
  for (std::size_t i = 0; i < kArpeggio.size(); ++i) {
    mixInto(out, bell(kArpeggio[i], 0.18, 1.2), toSamples(0.045 * static_cast<double>(i)), 0.6f);
  }
  // Glitter on top: short high pentatonic blips thinning out over time.
  constexpr std::array<double, 5> kGlitter = {2093.0, 2349.3, 2637.0, 3136.0, 3520.0};
  Rng rng(41);
  for (int i = 0; i < 14; ++i) {
    const double at = rng.range(0.02, 0.45);
    const double freq = kGlitter[rng.next() % kGlitter.size()];
    mixInto(out,
            tone({.freq = Glide::constant(freq),
                  .env = {.attack = 0.001, .decay = 0.04, .gate = 0.12, .release = 0.03}}),
            toSamples(at), static_cast<float>(0.25 * (1.0 - at / 0.6)));
  }
  // The cut itself: a bright airy slash.
  mixInto(out, hiss(5000.0, {.attack = 0.001, .decay = 0.02, .gate = 0.05, .release = 0.02}, 42), 0,
          0.15f);
  return out;
}

Signal juiceSplash(const SplashStyle& style) {
  const auto squelch = [style](double t) {
    const double centre =
        style.squelchTo + (style.squelchFrom - style.squelchTo) * std::exp(-t / 0.06);
    return centre * (1.0 + 0.25 * std::sin(kTwoPi * style.wobble * t));
  };
  Signal out = noise({.cutoff = squelch,
                      .q = style.squelchQ,
                      .env = {.attack = 0.003, .decay = 0.07, .gate = 0.25, .release = 0.08},
                      .seed = style.seed});
  mixInto(out,
          tone({.freq = {style.thud * 1.6, style.thud, 0.02},
                .env = {.attack = 0.002, .decay = 0.04, .gate = 0.12, .release = 0.03}}),
          0, 0.6f);
  // Droplets: tiny rising bubbles scattered after the cut, quieter the later they fall.
  Rng rng(style.seed * 7919u);
  for (int i = 0; i < style.droplets; ++i) {
    const double at = rng.range(0.02, 0.26);
    const double freq = rng.range(400.0, 900.0);
    mixInto(out,
            tone({.freq = {freq, freq * 2.2, 0.015},
                  .env = {.attack = 0.001, .decay = 0.018, .gate = 0.05, .release = 0.015}}),
            toSamples(at), static_cast<float>(rng.range(0.3, 0.5) * (1.0 - at / 0.35)));
  }
  return out;
}

Signal coinCascade() {
  // G6 A6 C7 D7 E7: the coins land in tune with the music.
  constexpr std::array<double, 5> kPitches = {1568.0, 1760.0, 2093.0, 2349.3, 2637.0};
  constexpr int kCoins = 12;
  Rng rng(51);
  Signal out;
  for (int i = 0; i < kCoins; ++i) {
    const double progress = static_cast<double>(i) / kCoins;
    const double at = 0.5 * std::pow(progress, 1.3) + rng.range(0.0, 0.012);
    const double freq = kPitches[rng.next() % kPitches.size()];
    mixInto(out, coin(freq, rng.range(0.08, 0.15)), toSamples(at),
            static_cast<float>(1.0 - 0.5 * progress));
  }
  // The last coin settles on a bright chord.
  mixInto(out, coin(2093.0, 0.25), toSamples(0.52), 0.8f);
  mixInto(out, coin(2637.0, 0.25), toSamples(0.52), 0.6f);
  return out;
}

Signal countdownTick() {
  Signal out =
      tone({.freq = Glide::constant(987.8),
            .env = {.attack = 0.003, .decay = 0.08, .sustain = 0.3, .gate = 0.09, .release = 0.09},
            .ratio = 2.0,
            .index = {0.8, 0.15, 0.03}});
  mixInto(out, noiseTick(4000.0, 2.0, 0.004, 61), 0, 0.3f);
  return out;
}

Signal startFanfare() {
  // A quick run up G4 C5 E5 into a C major hit with a cymbal and a thump under it.
  constexpr std::array<double, 3> kRun = {392.0, 523.25, 659.25};
  constexpr std::array<double, 4> kHit = {523.25, 659.25, 784.0, 1046.5};
  constexpr double kHitAt = 0.18;
  Signal out;
  for (std::size_t i = 0; i < kRun.size(); ++i) {
    mixInto(out, brass(kRun[i], 0.07, 0.05), toSamples(0.06 * static_cast<double>(i)), 0.5f);
  }
  for (std::size_t i = 0; i < kHit.size(); ++i) {
    // Neighbouring notes detuned a few cents apart so the chord shimmers.
    const double detune = (i % 2 == 0) ? 1.002 : 0.998;
    mixInto(out, brass(kHit[i] * detune, 0.35, 0.15), toSamples(kHitAt), 0.45f);
  }
  // The cymbal.
  mixInto(out, hiss(6000.0, {.attack = 0.002, .decay = 0.15, .gate = 0.45, .release = 0.05}, 71),
          toSamples(kHitAt), 0.3f);
  mixInto(out, kickDrum(), toSamples(kHitAt), 0.8f);
  return out;
}

}  // namespace sfxgen
