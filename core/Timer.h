#pragma once
// A countdown its owner ticks once per frame (scaled frame time). onTimeOver runs once, on the
// first tick after the duration is reached, and the timer stops.
#include "core/EventAction.h"

class Timer {
 public:
  EventAction<> onTimeOver;

  // Elapsed 0, duration `second`, running.
  void Start(float second);
  void Stop() { m_NeedTick = false; }
  void Tick();
  // Drops onTimeOver (the owner is done with the timer).
  void Dispose() { onTimeOver = {}; }

  bool IsRunning() const { return m_NeedTick; }
  float Second() const { return m_CurrentTime; }
  float RemainingTime() const { return m_TargetTime - m_CurrentTime; }

 private:
  bool m_NeedTick = false;
  float m_CurrentTime = 0;
  float m_TargetTime = 0;
};
