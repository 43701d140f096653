#pragma once
// Punch and shake paths as pure functions of progress: a row of waypoints at even times,
// starting and ending at zero offset, joined by smooth (cosine) segments.
#include <cstdint>

#include "engine/math/Math.h"

namespace engine {

struct Wave {
  enum class Kind : uint8_t { Punch, Shake };
  Kind kind = Kind::Punch;
  Vec3 amount{};        // punch vector, or shake strength per axis
  int segments = 2;     // jolts over the whole tween (at least 2)
  float shape = 1;      // punch: elasticity 0..1; shake: randomness in degrees 0..180
  bool fadeOut = true;  // shake: jolts shrink towards the end (a punch always decays)
  uint64_t seed = 0;    // shake: which random path
};

// vibrato: swings per second.
Wave PunchWave(Vec3 punch, float duration, int vibrato, float elasticity);
Wave ShakeWave(Vec3 strength, float duration, int vibrato, float randomness, bool fadeOut,
               uint64_t seed);
// Offset at progress 0..1 (clamped): zero at both ends.
Vec3 WaveOffset(const Wave& wave, double progress);

}  // namespace engine
