#pragma once
// Internal: the pooled tween records and the stepping logic behind Tween, Sequence and
// Tweens. Records sit in fixed-size chunks, so their addresses never change while callbacks
// create more tweens; a killed record is only reset and reused after the frame's step, so a
// callback may kill its own tween safely.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenDriver.h"

namespace engine {

struct SequenceEntry {
  uint32_t index = 0;
  uint32_t generation = 0;
  double at = 0;  // start on the sequence's timeline, seconds
};

// Everything a record forgets when it goes back to the pool.
struct TweenSettings {
  bool alive = false;
  bool nested = false;  // owned by a sequence, stepped by it
  bool started = false;
  bool completed = false;  // reached its end (nested: in the current sequence cycle)
  bool drawing = false;    // inside its own step (its callbacks are running)
  bool paused = false;
  bool targeted = false;
  bool ignoreTimeScale = false;
  bool isSequence = false;
  Ease ease = Ease::OutQuad;
  LoopType loopType = LoopType::Restart;
  int loops = 1;  // -1: until killed
  float duration = 0;
  float delay = 0;
  double elapsed = 0;  // top level: seconds since creation, delay included
  Ref<Object> target;
  int cycle = 0;            // sequences: the cycle last drawn
  double lastAppendAt = 0;  // sequences: where the last appended tween starts
};

struct TweenRecord : TweenSettings {
  uint32_t index = 0;
  uint32_t generation = 1;  // bumped on kill, so old handles go stale
  detail::TweenDriverBox driver;
  TweenCallback onStart, onUpdate, onComplete;
  std::vector<SequenceEntry> children;  // sequences, in the order added (capacity is kept)
};

class TweenPool {
 public:
  static TweenPool& Get();

  TweenRecord* Find(const Tween& t);
  Tween Create(Object* target, bool targeted, float duration);
  Tween HandleOf(uint32_t index) const;
  TweenRecord& At(uint32_t index) const { return (*chunks_[index / kChunk])[index % kChunk]; }

  void Step(float deltaTime, float unscaledDeltaTime);
  void Kill(TweenRecord& r, bool complete);
  // Seconds from the start (delay included) to the end of the last cycle.
  static double Span(const TweenRecord& r);
  bool Adopt(TweenRecord& sequence, const Tween& child, double at);

  int KillTarget(const Ref<Object>& target, bool complete);
  void KillAll(bool complete);
  bool IsTweening(const Ref<Object>& target) const;
  size_t ActiveCount() const;

  Ease defaultEase = Ease::OutQuad;

 private:
  static constexpr uint32_t kChunk = 64;

  void Grow();
  TweenRecord* Live(const SequenceEntry& e) const;
  static void Reset(TweenRecord& r);
  void GoTo(TweenRecord& r, double position, bool forceEnd);
  void DrawSequence(TweenRecord& r, int cycle, double position);
  void DrawChildren(TweenRecord& r, double position);
  void KillQuietly(TweenRecord& r);
  void Compact();

  std::vector<std::unique_ptr<std::array<TweenRecord, kChunk>>> chunks_;
  std::vector<uint32_t> free_;
  std::vector<uint32_t> active_;       // top-level records in creation order
  std::vector<uint32_t> pendingFree_;  // killed, reset after the step
  std::vector<uint32_t> freeing_;      // pendingFree_ while it is being reset
  bool stepping_ = false;
};

}  // namespace engine
