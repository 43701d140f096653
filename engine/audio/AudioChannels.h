#pragma once
// Internal: the pool of mixer channels shared by all audio sources. A channel belongs to the
// source that last played on it until that source stops holding it (stopped, finished or
// gone); the next source to play may then take it over.
#include <vector>

#include "engine/scene/Object.h"

namespace engine {

class AudioSource;

class AudioChannels {
 public:
  static AudioChannels& Get();

  // A channel for `source`, or -1 (device closed, or the pool is at its limit).
  int Acquire(AudioSource& source);
  void Reset(int channels);  // device opened (n channels) or closed (0)
  int Count() const { return static_cast<int>(owners_.size()); }

 private:
  int Grow();
  std::vector<Ref<AudioSource>> owners_;
  bool warnedFull_ = false;
};

}  // namespace engine
