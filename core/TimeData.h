#pragma once
// One scheduled task of the time center; pooled and reused for later tasks.
#include "core/EventAction.h"

struct TimeData {
  int TimeID = 0;         // unique among live tasks
  int LoopCount = 0;      // runs left; decreased before each run
  float TargetTime = 0;   // seconds from the task's (re)start to its run
  float CurrentTime = 0;  // seconds accumulated since the task's (re)start
  float TimeSpeed = 1;    // factor on the frame time for this task (1 = real time)
  EventAction<> Callback;
  // With Owned set, the callback is skipped (the run still counts) once Owner is destroyed.
  engine::Ref<const engine::Object> Owner;
  bool Owned = false;
};
