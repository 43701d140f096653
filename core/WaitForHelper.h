/*
 * Creates a wait object the first time a duration is asked for and returns copies of it from then
 * on.
 */
#pragma once
// Cache of wait-for-seconds objects by duration.
#include <map>

#include "core/Singletion.h"
#include "engine/routine/Wait.h"

class WaitForHelper : public Singletion<WaitForHelper> {
 public:
  engine::Wait::SecondsAwaiter GetWaitForSecond(float waitTime) {
    auto it = m_WaitForSecondDic.find(waitTime);
    if (it == m_WaitForSecondDic.end())
      it = m_WaitForSecondDic.emplace(waitTime, engine::Wait::Seconds(waitTime)).first;
    return it->second;
  }

 private:
  // Keyed by the exact float value; entries are never removed.
  std::map<float, engine::Wait::SecondsAwaiter> m_WaitForSecondDic;
};
