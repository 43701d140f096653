#include <emscripten.h>

#include <utility>

#include "engine/app/Application.h"
#include "engine/app/HostLoop.h"

namespace engine::host {
namespace {

struct Loop {
  std::function<bool()> frame;
  std::function<void()> finished;
};

Loop& Current() {
  static Loop loop;
  return loop;
}

// A page going out of sight, or away (reload, close, navigation), is the browser's "app to
// the background": the game pauses, which writes its save (synced to IndexedDB), as a phone's
// app does; a page coming back resumes it.
// clang-format off
EM_JS(void, redslice_watch_page_visibility, (), {
  document.addEventListener("visibilitychange", function () {
    _redslice_page_visible(document.visibilityState === "visible" ? 1 : 0);
  });
  window.addEventListener("pagehide", function () { _redslice_page_visible(0); });
});
// clang-format on

void OneFrame(void*) {
  Loop& loop = Current();
  if (loop.frame()) return;
  emscripten_cancel_main_loop();
  loop.finished();
}

}  // namespace

void RunFrames(std::function<bool()> frame, std::function<void()> finished) {
  Current() = {std::move(frame), std::move(finished)};
  redslice_watch_page_visibility();
  // Frame rate 0: the browser's display callback (requestAnimationFrame). Simulating an
  // infinite loop unwinds the caller without running its destructors, so everything main()
  // set up stays valid for the frames.
  emscripten_set_main_loop_arg(OneFrame, nullptr, 0, true);
}

bool PacesFrames() {
  return true;
}

}  // namespace engine::host

extern "C" EMSCRIPTEN_KEEPALIVE void redslice_page_visible(int visible) {
  static bool paused = false;
  if (paused == !visible) return;  // pagehide after visibilitychange: one pause
  paused = !visible;
  if (engine::Application* app = engine::Application::Current()) app->RaisePause(paused);
}
