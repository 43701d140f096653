#include "engine/audio/AudioClip.h"

#include <SDL_mixer.h>

#include "engine/audio/Audio.h"
#include "engine/audio/ClipLength.h"
#include "engine/files/Files.h"
#include "engine/log/Log.h"

namespace engine {

AudioClip::AudioClip(std::string name, std::string file, double seconds)
    : name_(std::move(name)), file_(std::move(file)), seconds_(seconds) {}

AudioClip::~AudioClip() = default;

void AudioClip::ChunkDeleter::operator()(Mix_Chunk* chunk) const {
  Mix_FreeChunk(chunk);
}

Mix_Chunk* AudioClip::Chunk() const {
  if (chunk_ || decodeFailed_ || !Audio::IsOpen()) return chunk_.get();
  chunk_.reset(Mix_LoadWAV(file_.c_str()));
  if (!chunk_) {
    decodeFailed_ = true;
    Log::Warning("audio: cannot decode clip \"{}\" ({}): {}", name_, file_, Mix_GetError());
  }
  return chunk_.get();
}

std::shared_ptr<AudioClip> ResourceType<AudioClip>::Load(const std::string& file,
                                                         const std::string& resourcePath) {
  std::optional<double> seconds;
  if (auto bytes = Files::ReadAll(file)) seconds = audio_detail::ClipSeconds(*bytes);
  if (!seconds) {
    Log::Warning("audio: cannot read clip \"{}\" ({}): not a WAV or Ogg Vorbis file", resourcePath,
                 file);
    return nullptr;
  }
  return std::make_shared<AudioClip>(resourcePath, file, *seconds);
}

}  // namespace engine
