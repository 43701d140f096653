/*
 * Adapts the shared synthesis helpers to the two arguments of a music voice. The plucked, bass and
 * stab tones differ in envelope and in how far their FM index falls, so each starts brighter than
 * it ends. The drums ignore both arguments.
 */
#include "Instruments.h"

#include <algorithm>

#include "Voices.h"

namespace sfxgen {

Signal pluck(double freq, double seconds) {
  return tone(
      {.freq = Glide::constant(freq),
       .env = {.attack = 0.003, .decay = 0.3, .gate = std::max(seconds, 0.06), .release = 0.08},
       .index = {2.0, 0.2, 0.06}});
}

Signal chime(double freq, double) {
  return bell(freq, 0.35, 1.2);
}

Signal bassNote(double freq, double seconds) {
  // A 0.25 s note is gated for 0.225 s; the 0.05 s floor takes over for very short ones.
  return tone({.freq = Glide::constant(freq),
               .env = {.attack = 0.005,
                       .decay = 0.25,
                       .sustain = 0.55,
                       .gate = std::max(seconds * 0.9, 0.05),
                       .release = 0.06},
               .index = {1.2, 0.4, 0.08}});
}

Signal stab(double freq, double seconds) {
  return tone(
      {.freq = Glide::constant(freq),
       .env = {.attack = 0.004, .decay = 0.12, .sustain = 0.15, .gate = seconds, .release = 0.06},
       .index = {1.0, 0.3, 0.05}});
}

Signal pad(double freq, double seconds) {
  const Envelope swell{
      .attack = 0.35, .decay = 0.8, .sustain = 0.7, .gate = seconds, .release = 0.7};
  // Multiplying and dividing by 1.003 puts the two tones on either side of the pitch: around 440
  // Hz they lie near 441.3 and 438.7 Hz and beat about 2.6 times a second.
  Signal out =
      tone({.freq = Glide::constant(freq * 1.003), .env = swell, .index = Glide::constant(0.6)});
  mixInto(
      out,
      tone({.freq = Glide::constant(freq / 1.003), .env = swell, .index = Glide::constant(0.6)}), 0,
      1.0f);
  return out;
}

Signal kick(double, double) {
  return kickDrum();
}

Signal closedHat(double, double) {
  return hiHat(0.02);
}

Signal wood(double, double) {
  return woodBlock();
}

}  // namespace sfxgen
