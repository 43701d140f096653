#pragma once

#include <cstdint>

#include "Signal.h"

namespace sfxgen {

// The one-shot effects, raw: the catalogue trims, fades and levels them.
Signal buttonClick();
Signal throwWhoosh();
Signal bombBlast();
Signal redPacketSparkle();
Signal coinCascade();
Signal countdownTick();
Signal startFanfare();

// What tells one juice splash from another, so the fruit cuts do not all sound the same.
struct SplashStyle {
  std::uint64_t seed = 1;
  double squelchFrom = 2600.0;  // Hz, band centre at the moment of the cut
  double squelchTo = 700.0;     // Hz, where it settles
  double squelchQ = 2.0;
  double wobble = 0.0;  // Hz of the squish modulation, 0 for none
  int droplets = 6;
  double thud = 140.0;  // Hz of the body of the fruit
};

Signal juiceSplash(const SplashStyle& style);

}  // namespace sfxgen
