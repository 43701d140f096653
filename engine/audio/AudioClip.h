#pragma once
// A sound loaded by resource path ("Audios/投掷" → Audios/投掷.wav or .ogg). Its length comes
// from the file's header, so it is known with or without an audio device; the samples are
// decoded for the device when the clip loads (or on first play if the device opened later).
// Long clips (music: megabytes of samples each) keep their samples only while a channel plays
// them: before another long clip is decoded, those on no channel drop theirs (they decode
// again on their next play).
#include <memory>
#include <string>

#include "engine/resources/Resources.h"

struct Mix_Chunk;
struct SDL_RWops;

namespace engine {

class AudioClip : public std::enable_shared_from_this<AudioClip> {
 public:
  AudioClip(std::string name, std::string file, double seconds);
  // A clip made in memory (a video's sound track): `wav` holds a whole WAV file. Null (logged)
  // when it is none.
  static std::shared_ptr<AudioClip> FromWav(std::string name, std::string wav);
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& Name() const { return name_; }              // the resource path
  float Length() const { return static_cast<float>(seconds_); }  // seconds

  // Decoded samples for the open device; null without a device, or (after one warning) when
  // the file cannot be decoded.
  Mix_Chunk* Chunk() const;
  // Whether the decoded samples are in memory now.
  bool HoldsSamples() const { return chunk_ != nullptr; }

 private:
  void Decode(SDL_RWops* source) const;  // takes the source over
  // Music: over 1 MB of samples at the device's format.
  bool IsLong() const;
  // Drops the samples of the long clips that no channel plays or holds paused.
  static void DropSamplesOfIdleLongClips();

  struct ChunkDeleter {
    void operator()(Mix_Chunk* chunk) const;
  };
  std::string name_;
  std::string file_;
  std::string wav_;  // the bytes of a clip made in memory (file_ is empty then)
  double seconds_ = 0;
  mutable std::unique_ptr<Mix_Chunk, ChunkDeleter> chunk_;
  mutable bool decodeFailed_ = false;
};

template <>
struct ResourceType<AudioClip> {
  static constexpr const char* kName = "audio clip";
  static std::vector<std::string> Extensions() { return {".wav", ".ogg"}; }
  static std::shared_ptr<AudioClip> Load(const std::string& file, const std::string& resourcePath);
};

}  // namespace engine
