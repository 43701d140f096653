#pragma once

#include <functional>
#include <vector>

#include "Score.h"
#include "Signal.h"

namespace sfxgen {

// Renders one note: frequency in Hz, held for `seconds`; may ring on past that.
using Voice = std::function<Signal(double freq, double seconds)>;

struct Instrument {
  Voice voice;
  float gain = 1.0f;
  float pan = 0.0f;  // -1 left .. 1 right, equal power
  float reverbSend = 0.0f;
  float echoSend = 0.0f;
};

struct Part {
  Instrument instrument;
  std::vector<NoteEvent> notes;
};

struct Song {
  double bpm = 120.0;
  int bars = 16;
  double beatsPerBar = 4.0;
  double echoBeats = 0.75;  // a dotted eighth
  std::vector<Part> parts;
};

// Renders exactly `bars` bars, stereo, built to repeat without a seam: whatever rings past the
// end (notes, echoes, reverb) is heard at the head of the loop, as it is on every repeat after
// the first.
Channels renderLoop(const Song& song);

}  // namespace sfxgen
