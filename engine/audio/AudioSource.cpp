/*
 * Keeps playback state and position on a steady clock and treats the mixer channel as an optional
 * extra, so a source without one still advances and ends on time. Play restarts the clock, then
 * tries for a channel through StartOnChannel; Pause banks the time played and UnPause restarts the
 * clock. IsPlaying, Time and HoldsChannel are worked out from that clock on demand, with no update
 * step.
 */
#include "engine/audio/AudioSource.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioChannels.h"

namespace engine {
namespace {

int MixerVolume(float volume) {
  return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
}

}  // namespace

AudioSource::~AudioSource() {
  if (channel_ >= 0 && Audio::IsOpen() && HoldsChannel()) Mix_HaltChannel(channel_);
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  Stop();
  clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(std::isnan(volume) ? 0.0f : volume, 0.0f, 1.0f);
  if (channel_ >= 0 && Audio::IsOpen()) Mix_Volume(channel_, MixerVolume(volume_));
}

void AudioSource::Play() {
  Stop();
  if (!clip_) return;
  state_ = State::Playing;
  playingLoop_ = loop_;
  playedBefore_ = 0;
  resumedAt_ = Clock::now();
  StartOnChannel();
}

// Without a device, decodable samples or a free channel the source plays silently.
void AudioSource::StartOnChannel() {
  Mix_Chunk* chunk = clip_->Chunk();
  if (!chunk) return;
  channel_ = AudioChannels::Get().Acquire(*this);
  if (channel_ < 0) return;
  Mix_Volume(channel_, MixerVolume(volume_));
  if (Mix_PlayChannel(channel_, chunk, playingLoop_ ? -1 : 0) < 0) channel_ = -1;
}

void AudioSource::Pause() {
  if (!IsPlaying()) return;
  // Read before the state changes: Played adds the running stretch only while state_ is Playing.
  playedBefore_ = Played();
  state_ = State::Paused;
  if (channel_ >= 0) Mix_Pause(channel_);
}

void AudioSource::UnPause() {
  if (state_ != State::Paused) return;
  state_ = State::Playing;
  resumedAt_ = Clock::now();
  if (channel_ >= 0) Mix_Resume(channel_);
}

void AudioSource::Stop() {
  // HoldsChannel depends on state_, so it is asked before the reset below; a clip that has reached
  // its end is not halted.
  if (channel_ >= 0 && Audio::IsOpen() && HoldsChannel()) Mix_HaltChannel(channel_);
  channel_ = -1;
  state_ = State::Stopped;
  playedBefore_ = 0;
}

double AudioSource::Played() const {
  if (state_ != State::Playing) return playedBefore_;
  // Playing for 3 s, pausing, then resuming for 2 s gives 3 + 2 = 5; paused time does not count.
  return playedBefore_ + std::chrono::duration<double>(Clock::now() - resumedAt_).count();
}

bool AudioSource::ReachedEnd() const {
  if (playingLoop_) return false;
  // clip_ is set here: Play leaves Stopped only with a clip, and SetClip stops before swapping it.
  if (Played() >= clip_->Length()) return true;
  // The mixer may also be done first (or the channel was halted under us).
  return channel_ >= 0 && Audio::IsOpen() && Mix_Playing(channel_) == 0;
}

bool AudioSource::IsPlaying() const {
  return state_ == State::Playing && !ReachedEnd();
}

float AudioSource::Time() const {
  if (state_ == State::Stopped || !clip_) return 0;
  const double length = clip_->Length();
  if (length <= 0) return 0;
  const double played = Played();
  // A 2 s loop after 5 s of play is at 1 s.
  if (playingLoop_) return static_cast<float>(std::fmod(played, length));
  return ReachedEnd() ? static_cast<float>(length) : static_cast<float>(std::min(played, length));
}

}  // namespace engine
