/*
 * Keeps listener calls in one process-wide first-in, first-out queue and runs them in a later
 * frame. PostAnswer stamps each call with the current frame count and appends it. Deliver takes
 * calls from the front, and DeliverOne finds the listener and method, asks the tap and runs the
 * method. The queue has no lock, so posting and delivering must share one thread.
 */
#include "engine/native/NativeAnswers.h"

#include <cstdint>
#include <deque>

#include "engine/app/Application.h"
#include "engine/log/Log.h"
#include "engine/native/NativeListener.h"
#include "engine/native/NativeTap.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

struct Answer {
  std::weak_ptr<detail::ListenerCore> listener;
  std::string method;
  NativeArgs args;
  int64_t frame = 0;  // frame in which the native layer made the call
};

std::deque<Answer>& Queue() {
  static std::deque<Answer> queue;
  return queue;
}

void DeliverOne(const Answer& answer) {
  // Holds the method table, though not the listener object, until the call returns.
  std::shared_ptr<detail::ListenerCore> core = answer.listener.lock();
  if (!core) {
    Log::Warning("native: answer {} dropped, its listener is gone", answer.method);
    return;
  }
  NativeMethods::Method method = core->methods.Find(answer.method);
  if (!method) {
    Log::Error("native: listener {} has no method {}", core->interfaceName, answer.method);
    return;
  }
  NativeTap* tap = NativeTap::Current();
  if (tap && !tap->Delivered(core->interfaceName, answer.method, answer.args)) return;
  try {
    method(answer.args);
  } catch (const std::exception& e) {  // NativeError and anything the listener threw
    Log::Error("native: listener {}.{}: {}", core->interfaceName, answer.method, e.what());
  } catch (...) {
    Log::Error("native: listener {}.{}: unknown error", core->interfaceName, answer.method);
  }
}

}  // namespace

namespace detail {

void PostAnswer(const std::weak_ptr<ListenerCore>& core, std::string method, NativeArgs args) {
  Queue().push_back(Answer{core, std::move(method), std::move(args), Time::FrameCount()});
}

}  // namespace detail

void NativeAnswers::AttachTo(Application& app) {
  app.AddHook(Application::Phase::Animate, [] { Deliver(); });
}

void NativeAnswers::Deliver() {
  std::deque<Answer>& queue = Queue();
  // With frame 8 current, calls stamped 7 run and the loop ends at the first one stamped 8.
  const int64_t now = Time::FrameCount();
  // Calls queued by the deliveries themselves carry this frame's stamp and stop the loop.
  while (!queue.empty() && queue.front().frame != now) {
    // Taken out before the call, since a method that calls Clear would otherwise destroy the
    // answer in use.
    Answer answer = std::move(queue.front());
    queue.pop_front();
    DeliverOne(answer);
  }
}

size_t NativeAnswers::Pending() {
  return Queue().size();
}

void NativeAnswers::Clear() {
  Queue().clear();
}

}  // namespace engine
