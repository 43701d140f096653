#pragma once
// A component that plays one clip at a time on a mixer channel taken from a shared pool.
// Playback time runs on the wall clock (sound is not slowed by the time scale); without a
// device the source keeps the same time silently. Background music is an ordinary source
// with loop on; fade it by tweening its volume.
#include <chrono>
#include <cstdint>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"

namespace engine {

class AudioSource : public Component {
 public:
  AudioSource() = default;
  ~AudioSource() override;

  // Stops what was playing. A null clip (a missing resource, already reported by the loader)
  // makes Play do nothing.
  void SetClip(std::shared_ptr<AudioClip> clip);
  const std::shared_ptr<AudioClip>& Clip() const { return clip_; }
  float Volume() const { return volume_; }
  void SetVolume(float volume);  // 0..1, applied at once
  bool Loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }  // for the next Play

  void Play();  // from the start
  void Pause();
  void UnPause();
  void Stop();

  // Playing and not paused; false once a clip without loop has played to its end.
  bool IsPlaying() const;
  bool IsPaused() const { return state_ == State::Paused; }
  // Playback position in seconds: 0 when stopped, the clip's length once it has finished.
  float Time() const;
  // The mixer channel in use, or -1 (stopped, or playing silently).
  int Channel() const { return channel_; }

  void OnDisable() override { Stop(); }

 private:
  friend class AudioChannels;
  enum class State : uint8_t { Stopped, Playing, Paused };
  using Clock = std::chrono::steady_clock;

  bool HoldsChannel() const { return state_ == State::Paused || IsPlaying(); }
  void LoseChannel() { channel_ = -1; }
  double Played() const;
  bool ReachedEnd() const;
  void StartOnChannel();

  std::shared_ptr<AudioClip> clip_;
  float volume_ = 1;
  bool loop_ = false;
  bool playingLoop_ = false;  // loop_ as it was at Play
  State state_ = State::Stopped;
  int channel_ = -1;
  double playedBefore_ = 0;  // seconds played up to the last pause
  Clock::time_point resumedAt_{};
};

}  // namespace engine
