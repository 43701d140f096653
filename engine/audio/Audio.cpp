/*
 * Opens and closes the SDL_mixer device and shares its channels among the sources. The device
 * flags and the owner list, indexed by channel number, each live in one static object. Open sizes
 * the list to the mixer's allocation, Acquire reuses an entry or grows the list, and Close empties
 * it.
 */
#include "engine/audio/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "engine/audio/AudioChannels.h"
#include "engine/audio/AudioSource.h"
#include "engine/log/Log.h"

namespace engine {
namespace {

constexpr int kFirstChannels = 16;
constexpr int kMostChannels = 256;  // beyond this a new sound is skipped, not the game stalled

struct DeviceState {
  bool open = false;
  bool failed = false;  // warned once; stays silent until the next Close
};

DeviceState& Device() {
  static DeviceState state;
  return state;
}

}  // namespace

bool Audio::Open() {
  DeviceState& d = Device();
  if (d.open) return true;
  if (d.failed) return false;
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    d.failed = true;
    Log::Warning("audio: cannot open the audio device ({}); sounds play silently", Mix_GetError());
    return false;
  }
  Mix_Init(MIX_INIT_OGG);  // WAV needs no decoder; without Ogg only .ogg clips stay silent
  d.open = true;
  AudioChannels::Get().Reset(Mix_AllocateChannels(kFirstChannels));
  const char* driver = SDL_GetCurrentAudioDriver();
  Log::Info("audio: device open (driver {}, {} channels)", driver ? driver : "?", ChannelCount());
  return true;
}

void Audio::Close() {
  DeviceState& d = Device();
  // Cleared before the early return, so a Close after a failed Open lets the next Open try the
  // device again.
  d.failed = false;
  if (!d.open) return;
  Mix_HaltChannel(-1);
  AudioChannels::Get().Reset(0);
  Mix_CloseAudio();
  Mix_Quit();
  d.open = false;
}

bool Audio::IsOpen() {
  return Device().open;
}

int Audio::ChannelCount() {
  return AudioChannels::Get().Count();
}

AudioChannels& AudioChannels::Get() {
  static AudioChannels channels;
  return channels;
}

void AudioChannels::Reset(int channels) {
  owners_.assign(static_cast<size_t>(channels > 0 ? channels : 0), Ref<AudioSource>());
  warnedFull_ = false;
}

int AudioChannels::Acquire(AudioSource& source) {
  for (size_t i = 0; i < owners_.size(); ++i) {
    AudioSource* owner = owners_[i].Get();
    if (owner && owner->HoldsChannel()) continue;
    // The old owner is told before its entry is overwritten; it can be the requesting source
    // itself, once that has stopped holding the channel.
    if (owner) owner->LoseChannel();
    owners_[i] = Ref<AudioSource>(&source);
    return static_cast<int>(i);
  }
  const int channel = Grow();
  if (channel >= 0) owners_[size_t(channel)] = Ref<AudioSource>(&source);
  return channel;
}

int AudioChannels::Grow() {
  const int have = Count();
  if (!Audio::IsOpen() || have >= kMostChannels) {
    if (!warnedFull_ && Audio::IsOpen())
      Log::Warning("audio: all {} channels are busy; further sounds are skipped", have);
    warnedFull_ = true;
    return -1;
  }
  // From 16 the pool grows to 33, 67, 135 and then 256, where the cap cuts 271; the + 1 lets an
  // empty pool grow too.
  const int now = Mix_AllocateChannels(std::min(have * 2 + 1, kMostChannels));
  owners_.resize(static_cast<size_t>(now));
  // The first added channel has the old count as its index, 16 when growing from 16; -1 means the
  // mixer added none.
  return now > have ? have : -1;
}

}  // namespace engine
