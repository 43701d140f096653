/*
 * Renders a song into a stereo loop. Each note is voiced once, then mixed into the dry left and
 * right channels and into two mono effect buses, wrapping past the end. Reverb and echo then add
 * their output to the dry channels, and DC removal and levelling finish the result.
 */
#include "Song.h"

#include <cmath>
#include <numbers>

#include "Echo.h"
#include "Filters.h"
#include "Reverb.h"

namespace sfxgen {

namespace {

constexpr float kMusicPeak = 0.8f;  // -2 dBFS: music sits under the effects
constexpr float kEchoFeedback = 0.35f;

Frame panGains(float pan) {
  // Maps -1..1 onto a quarter circle, so the squared gains add up to 1: the centre gives about
  // 0.707 on both sides.
  const double angle = (static_cast<double>(pan) + 1.0) * std::numbers::pi / 4.0;
  return {static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))};
}

// A first pass over the loop only fills the effect's memory, as if the loop had played once
// already; the second pass is the steady state, whose end flows into its own start.
template <class Effect>
void addSteadyState(Effect&& effect, const Signal& bus, Signal& left, Signal& right) {
  for (float in : bus) effect.process(in);
  for (std::size_t i = 0; i < bus.size(); ++i) {
    const Frame wet = effect.process(bus[i]);
    left[i] += wet.left;
    right[i] += wet.right;
  }
}

void removeDcSteadyState(Signal& s) {
  DcBlocker blocker;
  // The blocker starts with empty memory; this pass settles it so the loop's start follows on from
  // its end.
  for (float in : s) blocker.process(in);
  for (float& sample : s) sample = blocker.process(sample);
}

}  // namespace

Channels renderLoop(const Song& song) {
  const double secondsPerBeat = 60.0 / song.bpm;
  // At 120 BPM a beat lasts 0.5 s, so 16 bars of 4 beats make 32 s or 1411200 samples.
  const std::size_t length = toSamples(song.bars * song.beatsPerBar * secondsPerBeat);
  Signal left(length, 0.0f);
  Signal right(length, 0.0f);
  Signal reverbBus(length, 0.0f);
  Signal echoBus(length, 0.0f);
  for (const Part& part : song.parts) {
    const Instrument& instrument = part.instrument;
    const Frame pan = panGains(instrument.pan);
    for (const NoteEvent& note : part.notes) {
      const Signal voice = instrument.voice(frequencyOf(note.midi), note.beats * secondsPerBeat);
      const std::size_t at = toSamples(note.beat * secondsPerBeat);
      const float level = instrument.gain * note.velocity;
      mixWrapped(left, voice, at, level * pan.left);
      mixWrapped(right, voice, at, level * pan.right);
      // The sends take the level without the pan, so a note's position doesn't steer its reverb or
      // echo.
      mixWrapped(reverbBus, voice, at, level * instrument.reverbSend);
      mixWrapped(echoBus, voice, at, level * instrument.echoSend);
    }
  }
  addSteadyState(Reverb(), reverbBus, left, right);
  addSteadyState(Echo(toSamples(song.echoBeats * secondsPerBeat), kEchoFeedback), echoBus, left,
                 right);
  Channels out{std::move(left), std::move(right)};
  // Done before levelling, because removing the offset changes the peak.
  for (Signal& channel : out) removeDcSteadyState(channel);
  normalise(out, kMusicPeak);
  return out;
}

}  // namespace sfxgen
