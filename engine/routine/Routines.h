#pragma once
// The routine scheduler: starts, stops and resumes routines once per frame.
#include <cstddef>

#include "engine/routine/Wait.h"

namespace engine {

class Routines {
 public:
  // Runs the routine up to its first wait. An owner that is not running (destroyed or
  // inactive) refuses the start with a logged error. The name is for StopByName.
  static RoutineHandle Start(Component& owner, Routine routine, const char* name = nullptr);
  static void Stop(RoutineHandle handle);
  static void StopAll(const Component& owner);
  static void StopByName(const Component& owner, const char* name);
  static bool IsRunning(RoutineHandle handle);
  static size_t RunningCount();

  // Frame phases, driven by the application.
  static void ResumeFrame();
  static void ResumeEndOfFrame();
  // Ends every routine (end of the run).
  static void Clear();
};

}  // namespace engine
