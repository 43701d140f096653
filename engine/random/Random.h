#pragma once
// The one random source of the run, so `--seed N` makes every draw reproducible.
#include <cstdint>

namespace engine {

class Random {
 public:
  static void Seed(uint64_t seed);
  // The seed of the stream: the last Seed(), else the one it started with.
  static uint64_t CurrentSeed();
  // Integer in [min, max) (max exclusive; min when the range is empty).
  static int Range(int min, int max);
  // Float in [min, max] (both inclusive).
  static float Range(float min, float max);
  // Float in [0, 1].
  static float Value();
  static uint64_t Next();
};

}  // namespace engine
