#pragma once
// Handles to pooled tweens. A handle is a small value (slot + generation): once its tween has
// finished or been killed it reads as inactive and every call on it does nothing, so holders
// may keep stale handles around. Configure a tween right after creating it, before the next
// frame steps it; tweens added to a sequence belong to it (Kill, Pause and Complete on them
// are ignored; control the sequence).
#include <cstdint>
#include <utility>

#include "engine/tween/Ease.h"
#include "engine/tween/InlineFunction.h"

namespace engine {

enum class LoopType : uint8_t {
  Restart,  // each cycle plays from the start again
  Yoyo,     // every other cycle plays backwards
};

using TweenCallback = InlineFunction<void()>;

class Tween;

namespace detail {
enum class CallbackKind : uint8_t { Start, Update, Complete };
TweenCallback* CallbackSlot(const Tween& tween, CallbackKind kind);
Tween NewDelay(float seconds);
}  // namespace detail

class Tween {
 public:
  Tween() = default;

  bool IsActive() const;   // not finished and not killed
  bool IsPlaying() const;  // active and not paused
  // One cycle, in seconds (without delay and loops).
  float Duration() const;

  Tween& SetEase(Ease ease);
  // Seconds before the tween starts (its start values are read when the delay is over).
  Tween& SetDelay(float seconds);
  // count: cycles to play (0 counts as 1); -1 loops until killed.
  Tween& SetLoops(int count, LoopType type = LoopType::Restart);
  // Runs on unscaled time, so it plays on while the game is paused with time scale 0.
  Tween& IgnoreTimeScale(bool ignore = true);

  // Callbacks run on the main thread from the tween step. A tween whose target is gone ends
  // without calling anything.
  template <class F>
  Tween& OnStart(F&& f) {
    return SetCallback(detail::CallbackKind::Start, std::forward<F>(f));
  }
  template <class F>
  Tween& OnUpdate(F&& f) {
    return SetCallback(detail::CallbackKind::Update, std::forward<F>(f));
  }
  template <class F>
  Tween& OnComplete(F&& f) {
    return SetCallback(detail::CallbackKind::Complete, std::forward<F>(f));
  }

  // complete: jump to the end values first and run the completion callback.
  void Kill(bool complete = false);
  void Complete() { Kill(true); }
  void Pause();
  void Play();

  bool operator==(const Tween&) const = default;

 protected:
  friend class TweenPool;
  Tween(uint32_t index, uint32_t generation) : index_(index), generation_(generation) {}

 private:
  template <class F>
  Tween& SetCallback(detail::CallbackKind kind, F&& f) {
    if (TweenCallback* slot = detail::CallbackSlot(*this, kind)) slot->Set(std::forward<F>(f));
    return *this;
  }

  uint32_t index_ = 0;
  uint32_t generation_ = 0;  // 0 never names a live tween
};

// A timeline of tweens. Its playhead runs linearly unless an ease is set; loops replay the
// whole timeline (Yoyo plays it backwards every other cycle). Callbacks placed on it run when
// the playhead passes them going forwards. Build it before the next frame steps it.
class Sequence : public Tween {
 public:
  Sequence() = default;

  // After everything added so far.
  Sequence& Append(Tween tween);
  // At the same time as the last appended tween.
  Sequence& Join(Tween tween);
  Sequence& Insert(float atSeconds, Tween tween);
  Sequence& AppendInterval(float seconds);
  template <class F>
  Sequence& AppendCallback(F&& f) {
    return AddCallback(-1, detail::NewDelay(0).OnComplete(std::forward<F>(f)));
  }
  template <class F>
  Sequence& InsertCallback(float atSeconds, F&& f) {
    return AddCallback(atSeconds > 0 ? atSeconds : 0,
                       detail::NewDelay(0).OnComplete(std::forward<F>(f)));
  }

 private:
  friend class Tweens;
  explicit Sequence(Tween tween) : Tween(tween) {}
  // at < 0: append. A callback the sequence refuses is dropped, never run on its own.
  Sequence& AddCallback(float at, Tween callback);
};

}  // namespace engine
