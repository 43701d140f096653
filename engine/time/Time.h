#pragma once
// Frame clock. The application advances it once per frame; everything else reads it.
// Scaled time drives gameplay and most waits; unscaled time drives UI animations that must
// run while the game is paused (time scale 0).
#include <cstdint>

namespace engine {

namespace detail {
struct TimeState {
  double delta = 0, scale = 1, scaled = 0, unscaled = 0;
  int64_t frame = 0;
  int targetFrameRate = 60;
  float fixedDelta = 0.02f;
};
}  // namespace detail

class Time {
 public:
  static float DeltaTime() { return static_cast<float>(state_.delta * state_.scale); }
  static float UnscaledDeltaTime() { return static_cast<float>(state_.delta); }
  static double SinceStart() { return state_.scaled; }
  static double UnscaledSinceStart() { return state_.unscaled; }
  static int64_t FrameCount() { return state_.frame; }
  static float TimeScale() { return static_cast<float>(state_.scale); }
  static void SetTimeScale(float scale) { state_.scale = scale < 0 ? 0 : scale; }
  static int TargetFrameRate() { return state_.targetFrameRate; }
  static void SetTargetFrameRate(int fps) { state_.targetFrameRate = fps > 0 ? fps : 60; }
  // Seconds between physics steps.
  static float FixedDeltaTime() { return state_.fixedDelta; }
  static void SetFixedDeltaTime(float dt) { state_.fixedDelta = dt > 0 ? dt : 0.02f; }

  // Called by the application at the start of each frame after the first.
  static void Advance(double unscaledDelta);
  // Back to frame 0 (tests that run several applications in one process).
  static void Reset();

 private:
  static inline detail::TimeState state_{};
};

}  // namespace engine
