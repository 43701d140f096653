#pragma once
// The queue of calls from the native layer to game-side listeners. A call queued during
// frame N is delivered in frame N+1 (never on the caller's stack, never in the same frame),
// in queue order, on the main thread. Calls queued while answers are being delivered wait for
// the next frame. Queueing is main-thread only: a platform layer with its own threads hands
// its answers over to the main thread before it calls a listener.
#include <cstddef>

namespace engine {

class Application;

class NativeAnswers {
 public:
  // Delivery joins the frame as an Animate hook: after Update and routines, before LateUpdate
  // and drawing, so a panel opened by an answer is drawn in the same frame. Call once per
  // application (the native layer's installer does).
  static void AttachTo(Application& app);
  // Delivers every call queued before the current frame (the hook's body; tests without an
  // application call it directly).
  static void Deliver();
  static size_t Pending();
  // Drops everything queued (tests).
  static void Clear();
};

}  // namespace engine
