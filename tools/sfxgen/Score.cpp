/*
 * Turns short text notations into lists of timed notes. Melodies are split into words and bar
 * patterns into single characters, and both run through one stepper that keeps the beat and
 * handles holds and rests, while a callback adds the notes of each sounding symbol. Pattern lines
 * restart the stepper for each chord of a progression, so that chord supplies the pitches of its
 * bar. Unknown note names, chords and bass steps throw std::invalid_argument.
 */
#include "Score.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace sfxgen {

namespace {

int pitchClass(char letter) {
  switch (letter) {
    case 'C':
      return 0;
    case 'D':
      return 2;
    case 'E':
      return 4;
    case 'F':
      return 5;
    case 'G':
      return 7;
    case 'A':
      return 9;
    case 'B':
      return 11;
    default:
      throw std::invalid_argument("not a note letter: " + std::string(1, letter));
  }
}

// Reads a letter and an optional accidental from the front of `text`, consuming them.
int readPitchClass(std::string_view& text) {
  if (text.empty()) throw std::invalid_argument("empty note name");
  int pc = pitchClass(text.front());
  text.remove_prefix(1);
  if (!text.empty() && (text.front() == '#' || text.front() == 'b')) {
    pc += text.front() == '#' ? 1 : -1;
    text.remove_prefix(1);
  }
  // Adding 12 first keeps the remainder from going negative: C flat is -1 and becomes 11, B sharp
  // is 12 and becomes 0.
  return (pc + 12) % 12;
}

// Lifts or lowers `midi` by octaves into [low, low + 12).
int intoRegister(int midi, int low) {
  // C++ remainders keep the sign of the dividend, hence the second % 12: for midi 0 and low 40,
  // -40 % 12 is -4, which becomes 8 and gives 48.
  return low + ((midi - low) % 12 + 12) % 12;
}

// Words separated by white space or bar lines.
std::vector<std::string_view> tokens(std::string_view text) {
  constexpr std::string_view kSeparators = " \t\n|";
  std::vector<std::string_view> out;
  while (!text.empty()) {
    const std::size_t start = text.find_first_not_of(kSeparators);
    if (start == std::string_view::npos) break;
    text.remove_prefix(start);
    // The last word may have no separator after it, so npos is cut down to the remaining length.
    const std::size_t end = std::min(text.find_first_of(kSeparators), text.size());
    out.push_back(text.substr(0, end));
    text.remove_prefix(end);
  }
  return out;
}

// Sounding symbols append their notes through `sound`; "-" lengthens the notes of the last
// sounding step, "." ends them.
using Sound = std::function<void(std::string_view symbol, NoteEvent base, std::vector<NoteEvent>&)>;

void stepThrough(const std::vector<std::string_view>& symbols, double startBeat, double stepBeats,
                 const Sound& sound, std::vector<NoteEvent>& out) {
  // An index, since appending may reallocate the vector. Starting at the end means a leading "-"
  // lengthens nothing; patterns call this once a bar, so their holds can't reach back into the
  // previous bar, while a melody's can.
  std::size_t held = out.size();  // first note of the last sounding step
  double beat = startBeat;
  for (std::string_view symbol : symbols) {
    if (symbol == "-") {
      for (std::size_t i = held; i < out.size(); ++i) out[i].beats += stepBeats;
    } else if (symbol == ".") {
      // Moves past the existing notes, so a "-" after a rest adds silence instead of lengthening
      // the old note.
      held = out.size();
    } else {
      held = out.size();
      sound(symbol, NoteEvent{.beat = beat, .beats = stepBeats}, out);
    }
    beat += stepBeats;
  }
}

using Voicing =
    std::function<void(char symbol, const Chord& chord, NoteEvent base, std::vector<NoteEvent>&)>;

std::vector<NoteEvent> patternLine(const std::vector<Chord>& bars, std::string_view pattern,
                                   double beatsPerBar, const Voicing& voicing) {
  std::vector<std::string_view> steps;
  for (std::size_t i = 0; i < pattern.size(); ++i) steps.push_back(pattern.substr(i, 1));
  // Eight characters over 4 beats give steps of 0.5 beat, sixteen give 0.25.
  const double stepBeats = beatsPerBar / static_cast<double>(pattern.size());
  std::vector<NoteEvent> out;
  for (std::size_t bar = 0; bar < bars.size(); ++bar) {
    const Chord& chord = bars[bar];
    stepThrough(
        steps, beatsPerBar * static_cast<double>(bar), stepBeats,
        [&](std::string_view symbol, NoteEvent base, std::vector<NoteEvent>& notes) {
          voicing(symbol.front(), chord, base, notes);
        },
        out);
  }
  return out;
}

float accent(char symbol) {
  return symbol == 'o' ? 0.55f : 1.0f;
}

}  // namespace

int noteNumber(std::string_view name) {
  const std::string whole(name);
  const int pc = readPitchClass(name);
  // At most two characters may be left for the octave, such as "4" or "-1", so std::stoi can't
  // overflow.
  if (name.empty() || name.size() > 2 || name.find_first_not_of("-0123456789") != name.npos) {
    throw std::invalid_argument("not a note name: " + whole);
  }
  // Octave -1 starts at note 0, hence the + 1: "F#3" gives 12 * 4 + 6 = 54.
  return 12 * (std::stoi(std::string(name)) + 1) + pc;
}

double frequencyOf(int midi) {
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

std::vector<NoteEvent> parseMelody(std::string_view text, double stepBeats, double startBeat,
                                   int transpose) {
  std::vector<NoteEvent> out;
  stepThrough(
      tokens(text), startBeat, stepBeats,
      [transpose](std::string_view symbol, NoteEvent base, std::vector<NoteEvent>& notes) {
        base.midi = noteNumber(symbol) + transpose;
        // The exact comparison suits steps such as 0.5 that add up without rounding; a step of a
        // third of a beat could miss a beat by a tiny error and lose its accent.
        const bool onBeat = std::fmod(base.beat, 1.0) == 0.0;
        base.velocity = onBeat ? 1.0f : 0.8f;
        notes.push_back(base);
      },
      out);
  return out;
}

std::vector<Chord> parseProgression(std::string_view text) {
  std::vector<Chord> out;
  for (std::string_view token : tokens(text)) {
    const std::string whole(token);
    Chord chord{.root = readPitchClass(token)};
    // Only "m" or nothing may follow the root: "Bbm" has already lost "Bb" here, leaving root 10
    // and a minor third.
    chord.minor = token == "m";
    if (!token.empty() && !chord.minor) throw std::invalid_argument("not a chord: " + whole);
    out.push_back(chord);
  }
  return out;
}

std::vector<NoteEvent> bassLine(const std::vector<Chord>& bars, std::string_view pattern,
                                double beatsPerBar) {
  return patternLine(
      bars, pattern, beatsPerBar,
      [](char symbol, const Chord& chord, NoteEvent base, std::vector<NoteEvent>& out) {
        // Only the root is folded, into 40..51; the other steps are added on top. For C the root
        // is 48, the fifth 55 and the octave 60.
        const int root = intoRegister(chord.root, 40);
        switch (symbol) {
          case 'R':
            base.midi = root;
            break;
          case '3':
            base.midi = root + (chord.minor ? 3 : 4);
            break;
          case '5':
            base.midi = root + 7;
            break;
          case '8':
            base.midi = root + 12;
            break;
          default:
            throw std::invalid_argument("not a bass step: " + std::string(1, symbol));
        }
        out.push_back(base);
      });
}

std::vector<NoteEvent> chordLine(const std::vector<Chord>& bars, std::string_view pattern,
                                 double beatsPerBar) {
  return patternLine(
      bars, pattern, beatsPerBar,
      [](char symbol, const Chord& chord, NoteEvent base, std::vector<NoteEvent>& out) {
        base.velocity = accent(symbol);
        for (int interval : {0, chord.minor ? 3 : 4, 7}) {
          // Each tone is folded on its own, so chords come out inverted: C major becomes 55, 60,
          // 64 and A minor 57, 60, 64, with just one note moving between them.
          base.midi = intoRegister(chord.root + interval, 55);
          out.push_back(base);
        }
      });
}

std::vector<NoteEvent> drumLine(const std::vector<Chord>& bars, std::string_view pattern,
                                double beatsPerBar) {
  return patternLine(bars, pattern, beatsPerBar,
                     [](char symbol, const Chord&, NoteEvent base, std::vector<NoteEvent>& out) {
                       base.velocity = accent(symbol);
                       out.push_back(base);
                     });
}

}  // namespace sfxgen
