/*
 * Writes out three looping tunes as data and assembles them into songs. Melodies, progressions and
 * bar patterns are text that the score parsers turn into notes, and each part pairs those notes
 * with an instrument. Two of the tunes share one band arrangement and differ in tempo and text;
 * the slow one builds its own smaller set of parts.
 */
#include "Tracks.h"

#include "Instruments.h"

namespace sfxgen {

namespace {

constexpr double kEighth = 0.5;  // beats

// The two halves of each tune are kept apart so the second can be doubled on its own.
constexpr const char* kFestiveVerse =
    "E5 - D5 E5 G5 - A5 G5 | E5 - C5 D5 E5 - .  .  | A4 - C5 D5 C5 - A4 G4 | G4 - A4 C5 D5 - . . |"
    "E5 - D5 E5 G5 - A5 C6 | A5 - G5 E5 A5 - G5 E5 | C5 - D5 E5 D5 C5 A4 C5 | D5 - - - G5 - . .";
// Bar lines take no time and aren't checked, so each bar must hold exactly eight tokens: one too
// few would pull all later notes half a beat forward.
constexpr const char* kFestiveChorus =
    "A5 - G5 A5 C6 - A5 G5 | G5 - E5 D5 G5 - - .   | E5 - G5 E5 D5 - E5 G5 | A5 - - G5 E5 - C5 . |"
    "A4 C5 D5 C5 A4 - C5 D5 | D5 - E5 G5 D5 - . .  | E5 D5 C5 D5 E5 - G5 E5 | D5 - - - G4 A4 C5 D5";

// The "|" closing the first literal also keeps its last "." apart from the next "E5" when the
// compiler joins the two strings.
constexpr const char* kDefeatMelody =
    "E5 - - - D5 - C5 - | C5 - - - A4 - - - | G4 - - - E4 - G4 - | D5 - - - - - . . |"
    "E5 - D5 - C5 - A4 - | C5 - - - A4 - G4 - | A4 - - - G4 - D4 - | E4 - - - - - . .";

constexpr const char* kRushVerse =
    "D5 - B4 D5 E5 D5 B4 A4 | G4 - B4 - E5 - D5 B4 | E5 - G5 - E5 D5 B4 - | A4 - B4 D5 A4 - . . |"
    "D5 - B4 D5 G5 - E5 D5 | E5 - G5 E5 D5 - B4 - | G5 - E5 D5 E5 - G5 A5 | A5 - G5 E5 D5 - . .";
constexpr const char* kRushChorus =
    "E5 E5 G5 E5 D5 - B4 - | A4 A4 B4 D5 E5 - D5 - | B4 - D5 B4 A4 - B4 D5 | E5 - - D5 B4 - G4 - |"
    "G4 A4 B4 D5 E5 - G5 - | A5 - G5 E5 D5 - E5 - | G5 - E5 D5 B4 D5 E5 G5 | A5 - - - E5 D5 B4 A4";

// Eight bars of 4 beats; the verse's 64 tokens of half a beat fill exactly this span.
constexpr double kHalfSong = 32.0;  // beats: the chorus of a 16-bar tune starts at bar 9

// What tells the two upbeat tunes apart; the band playing them is the same.
struct BandTune {
  double bpm;
  // One chord a bar; the number of chords also sets how many bars the bass, stabs and drums play.
  const char* progression;  // 16 bars
  const char* verse;        // bars 1-8
  const char* chorus;       // bars 9-16
  // A pattern's length sets its step, so eight characters are eighths and sixteen are sixteenths.
  const char* bass;         // bar patterns, see Score.h
  const char* kick;
  const char* hats;
};

// Plucked lead, a bell doubling the chorus an octave up, bass, off-beat chord stabs, kick,
// wood block on the back beat and hats.
Song bandSong(const BandTune& tune) {
  const auto bars = parseProgression(tune.progression);
  auto melody = parseMelody(tune.verse, kEighth);
  const auto chorus = parseMelody(tune.chorus, kEighth, kHalfSong);
  // Joined into one part, so the plucked lead plays all 16 bars, while the bell gets its own copy
  // of the chorus, 12 semitones higher.
  melody.insert(melody.end(), chorus.begin(), chorus.end());
  // beatsPerBar keeps its default of 4, which the 4.0 passed to each line below has to match.
  return {.bpm = tune.bpm,
          .bars = 16,
          .parts = {
              {{.voice = pluck, .gain = 0.5f, .pan = 0.05f, .reverbSend = 0.25f, .echoSend = 0.16f},
               melody},
              {{.voice = chime, .gain = 0.13f, .pan = 0.35f, .reverbSend = 0.45f},
               parseMelody(tune.chorus, kEighth, kHalfSong, 12)},
              {{.voice = bassNote, .gain = 0.5f}, bassLine(bars, tune.bass, 4.0)},
              {{.voice = stab, .gain = 0.12f, .pan = -0.3f, .reverbSend = 0.25f},
               chordLine(bars, ".x.x.x.x", 4.0)},
              {{.voice = kick, .gain = 0.6f}, drumLine(bars, tune.kick, 4.0)},
              {{.voice = wood, .gain = 0.22f, .pan = -0.15f, .reverbSend = 0.2f},
               drumLine(bars, "....x.......x...", 4.0)},
              {{.voice = closedHat, .gain = 0.13f, .pan = 0.25f}, drumLine(bars, tune.hats, 4.0)},
          }};
}

}  // namespace

Song festiveTheme() {
  // The bass holds its root for a beat, rests half a beat and plays the fifth on the off-beat,
  // twice a bar. The kick falls on beats 1 and 3 and the hats halfway between beats.
  return bandSong({.bpm = 120.0,
                   .progression = "C Am F G C Am F G F G Em Am F G C G",
                   .verse = kFestiveVerse,
                   .chorus = kFestiveChorus,
                   .bass = "R-.5R-.5",
                   .kick = "x.......x.......",
                   .hats = "..x...x...x...x."});
}

Song defeatTheme() {
  const auto bars = parseProgression("Am F C G Am F Dm Em");
  // At 72 BPM a beat lasts about 0.83 s, so the echo's 1.5 beats are 1.25 s and each pad chord is
  // held for about 3.3 s.
  return {.bpm = 72.0,
          .bars = 8,
          .echoBeats = 1.5,
          .parts = {
              {{.voice = chime, .gain = 0.5f, .reverbSend = 0.5f, .echoSend = 0.25f},
               parseMelody(kDefeatMelody, kEighth)},
              {{.voice = pad, .gain = 0.1f, .pan = -0.2f, .reverbSend = 0.4f},
               chordLine(bars, "x-------", 4.0)},
              {{.voice = bassNote, .gain = 0.4f}, bassLine(bars, "R---5---", 4.0)},
          }};
}

Song rushTheme() {
  // The kick plays on every beat; the hats are soft with it and full halfway between. The bass
  // alternates root and octave in eighths, with the fifth on beat 4.
  return bandSong({.bpm = 150.0,
                   .progression = "G Em C D G Em C D C D Bm Em C D G D",
                   .verse = kRushVerse,
                   .chorus = kRushChorus,
                   .bass = "R8R8R858",
                   .kick = "x...x...x...x...",
                   .hats = "o.x.o.x.o.x.o.x."});
}

}  // namespace sfxgen
