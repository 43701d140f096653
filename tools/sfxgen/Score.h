#pragma once

#include <functional>
#include <string_view>
#include <vector>

namespace sfxgen {

// One note of a part, timed in beats from the start of the loop.
struct NoteEvent {
  double beat = 0.0;
  double beats = 0.0;  // how long it is held
  int midi = 60;       // pitch, MIDI numbering (60 = C4); ignored by drums
  float velocity = 1.0f;
};

// A triad, one per bar of a progression.
struct Chord {
  int root = 0;  // pitch class, 0 = C
  bool minor = false;
};

// "C4" = 60, "F#3", "Bb5"; throws std::invalid_argument on anything else.
int noteNumber(std::string_view name);
double frequencyOf(int midi);

// A melody in steps of `stepBeats`, one whitespace-separated token a step: a note name sounds,
// "-" holds the previous note one step longer, "." rests, "|" marks a bar and takes no time.
// Notes on a beat are accented.
std::vector<NoteEvent> parseMelody(std::string_view text, double stepBeats, double startBeat = 0.0,
                                   int transpose = 0);

// "C Am F G": one chord a bar.
std::vector<Chord> parseProgression(std::string_view text);

// Bar patterns, one character a step, the pattern spread over one bar and repeated for every bar
// of the progression; "-" holds and "." rests as in melodies.
// Bass: 'R' root, '3' third, '5' fifth, '8' octave, in the E2..D#3 register.
std::vector<NoteEvent> bassLine(const std::vector<Chord>& bars, std::string_view pattern,
                                double beatsPerBar);
// Chords: the triad folded into the G3..F#4 register, so changes move by small steps; 'x' full,
// 'o' soft.
std::vector<NoteEvent> chordLine(const std::vector<Chord>& bars, std::string_view pattern,
                                 double beatsPerBar);
// Drums: 'x' full, 'o' soft.
std::vector<NoteEvent> drumLine(const std::vector<Chord>& bars, std::string_view pattern,
                                double beatsPerBar);

}  // namespace sfxgen
