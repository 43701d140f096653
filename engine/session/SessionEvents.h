#pragma once
// What recorder and replayer agree on: which window events a session carries, how one is
// rebuilt, and when the game-state checksum is taken.
#include <cstdint>
#include <optional>

#include "engine/session/SessionTape.h"

union SDL_Event;

namespace engine::session {

// Keys, focus, minimise/restore and the mobile background events; nothing else.
std::optional<WindowInput> Replayable(const SDL_Event& e);
SDL_Event ToEvent(const WindowInput& input);
// One frame of a run at the target frame rate.
double NominalFrameTime();
// The last frame of each second.
bool IsChecksumFrame(int64_t frame);
// Takes every tap a session sets off its seam.
void LeaveSeams();

}  // namespace engine::session
