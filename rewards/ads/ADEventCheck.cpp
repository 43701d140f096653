/*
 * Decides whether a milestone condition holds by looking up its kind in a map of check functions.
 * Check is the entry point; the functions behind it read current figures from the ad event, level
 * and task managers on each call and keep no state of their own.
 */
#include "rewards/ads/ADEventCheck.h"

#include "core/ListPool.h"
#include "game/LevelManager.h"
#include "rewards/ads/ADEventManager.h"
#include "rewards/tasks/TaskManager.h"

ADEventCheck::ADEventCheck()
    : m_CheckMap{{ADEventType::WatchAD, &CheckWatchAD},
                 {ADEventType::CompletedTask, &CheckCompletedTask},
                 {ADEventType::Ecpm, &CheckEcpm},
                 {ADEventType::Withdraw, &CheckWithdraw},
                 {ADEventType::PassLevel, &CheckPassLevel}} {}

bool ADEventCheck::Check(ADEventType eventType, const EventCondition& condition) const {
  auto it = m_CheckMap.find(eventType);
  // The end test comes first, so a kind missing from the map is never dereferenced and counts as
  // not met.
  return it != m_CheckMap.end() && it->second(condition);
}

bool ADEventCheck::CheckWatchAD(const EventCondition& condition) {
  // Reaching the value is enough: with Value 5, the fifth ad meets the condition.
  return ADEventManager::Instance().GetADInfo().Count >= condition.Value;
}

bool ADEventCheck::CheckEcpm(const EventCondition& condition) {
  // Strict, unlike the ad count: a figure equal to Value does not meet the condition.
  return condition.Value < ADEventManager::Instance().GetADInfo().Ecpm;
}

bool ADEventCheck::CheckWithdraw(const EventCondition& condition) {
  return condition.Value < ADEventManager::Instance().Data().WithdrawCount;
}

bool ADEventCheck::CheckPassLevel(const EventCondition& condition) {
  const LevelConfig* level = LevelManager::Instance().CurrentLevel().Config();
  // With Value 5 this holds once the current level's number is 6, not while it is 5. A level
  // without a config never meets it.
  return level && condition.Value < level->Level;
}

// Every first-day task finished (collected counts as finished). The condition's value is not
// used: "_cust2" means the whole first day's list was done.
bool ADEventCheck::CheckCompletedTask(const EventCondition&) {
  auto firstDay = TaskManager::Instance().GetTasks([](const Task& task) {
    const TaskConfig* config = task.Config();
    return config && config->Day == 1;
  });
  // An empty list must not count as done, since the loop below would leave the flag true without
  // having seen a single task.
  bool allDone = !firstDay->empty();
  for (const Task* task : *firstDay)
    allDone = allDone && task->TaskState() != TaskState::UnFinished;
  // The list goes back to the pool only after the loop has read it; firstDay must not be used
  // after this move.
  ListPool<Task*>::Release(std::move(firstDay));
  return allDone;
}
