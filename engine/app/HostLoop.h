#pragma once
// Who drives the frames: the platform side of Application::Run, chosen at build time (the
// desktop's HostLoopDesktop.cpp, the browser's HostLoopBrowser.cpp).
#include <functional>

namespace engine::host {

// Calls `frame` once per frame while it returns true, then `finished` once. The desktop loops
// here and returns after `finished`. The browser calls `frame` from its display callback
// (emscripten_set_main_loop) and never returns to the caller: the caller's locals stay alive
// for the frames to use.
void RunFrames(std::function<bool()> frame, std::function<void()> finished);

// True where the host paces the frames itself (the browser's display refresh): the frame
// loop then only measures the time that passed instead of sleeping to the target rate.
bool PacesFrames();

}  // namespace engine::host
