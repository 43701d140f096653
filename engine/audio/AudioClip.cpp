#include "engine/audio/AudioClip.h"

#include <SDL_mixer.h>

#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/ClipLength.h"
#include "engine/files/Files.h"
#include "engine/log/Log.h"

namespace engine {
namespace {

// Above this a clip's samples are dropped when no channel plays them (a second of stereo
// sound at 44.1 kHz is 176 KB; the sound effects stay well below).
constexpr Uint32 kLongClipBytes = 1 << 20;

// The long clips whose samples are decoded now. Weak, so that a clip never has to leave the list
// as it goes: clips held by other statics outlive this list at exit.
std::vector<std::weak_ptr<const AudioClip>>& DecodedLongClips() {
  static std::vector<std::weak_ptr<const AudioClip>> clips;
  return clips;
}

// Paused channels count as playing: their sound resumes from where it was.
bool OnAChannel(const Mix_Chunk* chunk) {
  const int channels = Mix_AllocateChannels(-1);
  for (int c = 0; c < channels; ++c)
    if (Mix_Playing(c) && Mix_GetChunk(c) == chunk) return true;
  return false;
}

}  // namespace

AudioClip::AudioClip(std::string name, std::string file, double seconds)
    : name_(std::move(name)), file_(std::move(file)), seconds_(seconds) {}

void AudioClip::DropSamplesOfIdleLongClips() {
  std::erase_if(DecodedLongClips(), [](const std::weak_ptr<const AudioClip>& entry) {
    const std::shared_ptr<const AudioClip> clip = entry.lock();
    if (!clip) return true;
    if (OnAChannel(clip->chunk_.get())) return false;
    clip->chunk_.reset();
    return true;
  });
}

// From the clip's length at the device's format, before anything is decoded.
bool AudioClip::IsLong() const {
  int rate = 0, channels = 0;
  Uint16 format = 0;
  if (!Mix_QuerySpec(&rate, &format, &channels)) return false;
  return seconds_ * rate * channels * (SDL_AUDIO_BITSIZE(format) / 8) >= kLongClipBytes;
}

void AudioClip::ChunkDeleter::operator()(Mix_Chunk* chunk) const {
  Mix_FreeChunk(chunk);
}

Mix_Chunk* AudioClip::Chunk() const {
  if (!chunk_ && !decodeFailed_ && Audio::IsOpen())
    Decode(wav_.empty() ? SDL_RWFromFile(file_.c_str(), "rb")
                        : SDL_RWFromConstMem(wav_.data(), static_cast<int>(wav_.size())));
  return chunk_.get();
}

// A long clip first makes room: the idle ones drop their samples before its own are decoded,
// so the two are never in memory together.
void AudioClip::Decode(SDL_RWops* source) const {
  const bool isLong = IsLong();
  if (isLong) DropSamplesOfIdleLongClips();
  chunk_.reset(source ? Mix_LoadWAV_RW(source, 1) : nullptr);
  if (chunk_ && isLong) DecodedLongClips().push_back(weak_from_this());
  if (chunk_) return;
  decodeFailed_ = true;
  Log::Warning("audio: cannot decode clip \"{}\" ({}): {}", name_, file_, Mix_GetError());
}

std::shared_ptr<AudioClip> AudioClip::FromWav(std::string name, std::string wav) {
  std::optional<double> seconds = audio_detail::ClipSeconds(wav);
  if (!seconds) {
    Log::Warning("audio: the sound \"{}\" made in memory is no WAV file", name);
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>(std::move(name), std::string(), *seconds);
  clip->wav_ = std::move(wav);
  clip->Chunk();
  return clip;
}

std::shared_ptr<AudioClip> ResourceType<AudioClip>::Load(const std::string& file,
                                                         const std::string& resourcePath) {
  auto bytes = Files::ReadAll(file);
  std::optional<double> seconds = bytes ? audio_detail::ClipSeconds(*bytes) : std::nullopt;
  if (!seconds) {
    Log::Warning("audio: cannot read clip \"{}\" ({}): not a WAV or Ogg Vorbis file", resourcePath,
                 file);
    return nullptr;
  }
  // The samples are read again from the file, so the file's bytes and the decoded samples of
  // a long track are never held together.
  bytes.reset();
  auto clip = std::make_shared<AudioClip>(resourcePath, file, *seconds);
  clip->Chunk();
  return clip;
}

}  // namespace engine
