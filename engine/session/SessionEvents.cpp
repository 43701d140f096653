/*
 * Converts the SDL events a session keeps into records and back, and settles the frame arithmetic
 * and tap removal for sessions. Replayable stamps a kept event with the current frame and returns
 * nothing for the rest; ToEvent fills in just the fields copied there and leaves the others zero.
 */
#include "engine/session/SessionEvents.h"

#include <SDL.h>

#include "engine/app/Application.h"
#include "engine/input/Input.h"
#include "engine/native/NativeTap.h"
#include "engine/time/Clock.h"
#include "engine/time/Time.h"
#include "engine/web/Network.h"
#include "engine/web/WebRequest.h"

namespace engine::session {

std::optional<WindowInput> Replayable(const SDL_Event& e) {
  WindowInput input;
  input.frame = Time::FrameCount();
  input.type = e.type;
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      input.key = e.key.keysym.sym;
      input.scancode = e.key.keysym.scancode;
      input.mod = e.key.keysym.mod;
      input.repeat = e.key.repeat != 0;
      return input;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERFOREGROUND:
      return input;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
          input.window = e.window.event;
          return input;
        default:
          return std::nullopt;
      }
    default:
      return std::nullopt;
  }
}

SDL_Event ToEvent(const WindowInput& input) {
  SDL_Event e{};
  e.type = input.type;
  if (input.type == SDL_KEYDOWN || input.type == SDL_KEYUP) {
    // The record has no pressed state of its own; the event type implies it.
    e.key.state = input.type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = input.repeat;
    e.key.keysym.sym = input.key;
    e.key.keysym.scancode = static_cast<SDL_Scancode>(input.scancode);
    e.key.keysym.mod = static_cast<Uint16>(input.mod);
  } else if (input.type == SDL_WINDOWEVENT) {
    e.window.event = static_cast<Uint8>(input.window);
  }
  return e;
}

// Recorded frame times are compared with this value exactly, so it must be computed in one place.
double NominalFrameTime() {
  return 1.0 / Time::TargetFrameRate();
}

bool IsChecksumFrame(int64_t frame) {
  // At a target of 60 this holds for frames 59, 119 and 179, but not for frame 0. The target must
  // not be 0.
  return (frame + 1) % Time::TargetFrameRate() == 0;
}

void LeaveSeams() {
  Input::SetTap({});
  Clock::SetTap({});
  web::WebRequest::SetTap(nullptr);
  web::SetAddressTap({});
  NativeTap::Set(nullptr);
  // The application may already be gone; the other taps are cleared regardless.
  if (Application* app = Application::Current()) {
    app->SetEventTap({});
    app->SetFrameTimeTap({});
  }
}

}  // namespace engine::session
