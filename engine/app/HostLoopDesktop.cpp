/*
 * Runs frames back to back in a blocking loop, without pacing them.
 */
#include "engine/app/HostLoop.h"

namespace engine::host {

void RunFrames(std::function<bool()> frame, std::function<void()> finished) {
  while (frame()) {
  }
  finished();
}

bool PacesFrames() {
  return false;
}

}  // namespace engine::host
