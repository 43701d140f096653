#pragma once

#include <vector>

namespace sfxgen {

// Amplitude over the life of one sound: a linear attack, an exponential fall towards the
// sustain level while the gate is held, then a curved release that reaches exact silence.
struct Envelope {
  double attack = 0.002;  // s to rise from silence to full level
  double decay = 0.2;     // s, time constant of the fall from full level towards `sustain`
  double sustain = 0.0;   // level held while the gate is open, 0..1
  double gate = 0.2;      // s the sound is held, attack included
  double release = 0.05;  // s from the end of the gate to silence

  double seconds() const { return gate + release; }
  // One level per sample over seconds().
  std::vector<float> render() const;
};

}  // namespace sfxgen
