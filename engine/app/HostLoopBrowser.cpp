#include <emscripten.h>

#include <utility>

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

void OneFrame(void*) {
  Loop& loop = Current();
  if (loop.frame()) return;
  emscripten_cancel_main_loop();
  loop.finished();
}

}  // namespace

void RunFrames(std::function<bool()> frame, std::function<void()> finished) {
  Current() = {std::move(frame), std::move(finished)};
  // Frame rate 0: the browser's display callback (requestAnimationFrame). Simulating an
  // infinite loop unwinds the caller without running its destructors, so everything main()
  // set up stays valid for the frames.
  emscripten_set_main_loop_arg(OneFrame, nullptr, 0, true);
}

bool PacesFrames() {
  return true;
}

}  // namespace engine::host
