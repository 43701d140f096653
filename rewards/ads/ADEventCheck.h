#pragma once
// Whether one condition of a milestone event holds, by the condition's kind.
#include <functional>
#include <map>

#include "core/Singletion.h"
#include "rewards/ads/ADEventData.h"

class ADEventCheck : public Singletion<ADEventCheck> {
 public:
  using CheckFunction = std::function<bool(const EventCondition&)>;

  ADEventCheck();

  // False for a kind with no check.
  bool Check(ADEventType eventType, const EventCondition& condition) const;

 private:
  static bool CheckWatchAD(const EventCondition& condition);
  static bool CheckEcpm(const EventCondition& condition);
  static bool CheckWithdraw(const EventCondition& condition);
  static bool CheckPassLevel(const EventCondition& condition);
  static bool CheckCompletedTask(const EventCondition& condition);

  std::map<ADEventType, CheckFunction> m_CheckMap;
};
