/*
 * Adds up frame time until the target is reached, then calls onTimeOver on a following tick.
 */
#include "core/Timer.h"

#include "engine/time/Time.h"

void Timer::Start(float second) {
  m_CurrentTime = 0;
  m_TargetTime = second;
  m_NeedTick = true;
}

void Timer::Tick() {
  if (!m_NeedTick) return;
  if (m_CurrentTime < m_TargetTime) {
    m_CurrentTime += engine::Time::DeltaTime();
    return;
  }
  // Cleared before the call, so a callback that calls Start leaves the timer running.
  m_NeedTick = false;
  onTimeOver();
}
