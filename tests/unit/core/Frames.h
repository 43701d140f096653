#pragma once
// Drives the loop without a window: one frame of dt seconds (unscaled) per call.
#include "engine/routine/Routines.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"

namespace coresvc {

inline void Frame(double dt) {
  engine::Time::Advance(dt);
  engine::World::Get().Update();
  engine::Routines::ResumeFrame();
  engine::World::Get().FlushDestroyed();
}

}  // namespace coresvc
