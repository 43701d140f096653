/*
 * Keeps the milestone record up to date and decides when an event is reported. Init takes over the
 * loaded record, creates one, or closes one whose window has passed. Later, a watched ad or a
 * withdrawal is first written to the record, then CheckEvents walks the events and sends those
 * whose conditions hold. The handlers dereference m_Data untested, so Init must come first.
 */
#include "rewards/ads/ADEventManager.h"

#include <utility>

#include "core/TimeUtils.h"
#include "data/ConfigManager.h"
#include "data/ConstValue.h"
#include "engine/log/Log.h"
#include "net/SDKManager.h"
#include "rewards/ads/ADEventCheck.h"

void ADEventManager::Init() {
  DataSingletion::Init();
  // The map stores the addresses of config rows, so those rows must outlive it. With a repeated
  // ID, emplace keeps the first row.
  for (const ADPriceConfig& row :
       ConfigManager<ADPriceConfig>::Instance()[ConstValue::Path_Config_ADEventConfig])
    m_ADEventMap.emplace(row.ID, &row);
  if (m_DataUnreadable) {
    // Which events went out is unknown: a closed window may miss a report, an open one could
    // send one twice.
    engine::Log::Error("ADEventManager: the saved record is unreadable; no milestone is reported");
    m_Data = std::make_unique<ADEventData>();
    m_Data->IsFinish = true;
    return;
  }
  if (!m_Data) {
    Internal_CreateData();
  } else if (!m_Data->IsFinish && TimeUtils::NowMilliseconds() > m_Data->NextCheckTime) {
    m_Data->IsFinish = true;
    m_Data->Clear();
  }
}

void ADEventManager::Internal_CreateData() {
  using T = ADEventType;
  m_Data = std::make_unique<ADEventData>();
  m_Data->NextCheckTime = TimeUtils::NowMilliseconds() + kWindowMilliseconds;
  RegisterEvent("_cust1", {{T::WatchAD, 10}});
  RegisterEvent("_cust2", {{T::CompletedTask, 1}});
  RegisterEvent("_cust3", {{T::WatchAD, 15}});
  // The first condition picks the moment at which an event is tested, so WatchAD has to lead: no
  // caller passes Ecpm as firstType, and an event led by it would never be reported.
  RegisterEvent("_cust4", {{T::WatchAD, 10}, {T::Ecpm, 50}});
  RegisterEvent("_cust5", {{T::WatchAD, 10}, {T::Ecpm, 70}});
  RegisterEvent("_cust6", {{T::WatchAD, 5}, {T::Ecpm, 100}});
  RegisterEvent("_cust7", {{T::WatchAD, 15}, {T::Ecpm, 50}});
  RegisterEvent("_cust8", {{T::Withdraw, 2}});
  RegisterEvent("_cust9", {{T::PassLevel, 1}});
  RegisterEvent("_cust10", {{T::PassLevel, 10}});
}

// Registering a name again replaces its conditions and clears its finished mark, so it could be
// reported a second time.
void ADEventManager::RegisterEvent(std::string_view name, std::vector<EventCondition> conditions) {
  m_Data->m_EventMap.Set(name, EventData{std::move(conditions), false});
}

void ADEventManager::AddAD(int64_t adID) {
  auto row = m_ADEventMap.find(adID);
  m_Data->m_ADList.push_back(
      {adID, row == m_ADEventMap.end() ? kDefaultPrice : row->second->Price});
}

// The average goes through a 32-bit float and is truncated, as the event tracker's prices were
// defined.
ADInfo ADEventManager::GetADInfo() const {
  ADInfo info;
  info.Count = static_cast<int32_t>(m_Data->m_ADList.size());
  // Leaves the average at 0 and avoids dividing by zero.
  if (info.Count == 0) return info;
  int64_t sum = 0;
  for (const ADData& ad : m_Data->m_ADList) sum += ad.Price;
  // Prices 30, 30 and 40 sum to 100; divided by 3 that is 33.33, kept as 33.
  info.Ecpm = static_cast<int64_t>(static_cast<float>(sum) / static_cast<float>(info.Count));
  return info;
}

void ADEventManager::Foreach(const EventVisitor& action) {
  if (!action || m_Data->IsFinish) return;
  // Entries are passed by reference so that a visitor can mark them finished. It must not register
  // new events, as a growing vector would invalidate this loop.
  for (auto& [name, event] : m_Data->m_EventMap.Entries()) action(name, event);
}

void ADEventManager::OnADWatched(int64_t adID) {
  if (m_Data->IsFinish) return;  // the ads of a closed window are not kept
  AddAD(adID);
  CheckEvents(ADEventType::WatchAD, true);
}

void ADEventManager::OnWithdrawConfirmed() {
  if (m_Data->IsFinish) return;
  ++m_Data->WithdrawCount;
  CheckEvents(ADEventType::Withdraw, false);
}

void ADEventManager::CheckEvents(ADEventType firstType, bool allConditions) {
  Foreach([&](const std::string& name, EventData& event) {
    if (event.IsFinish) return;
    if (event.ConditionList.empty()) {
      engine::Log::Warning("ADEventManager: event {} has no conditions; skipped", name);
      return;
    }
    if (event.ConditionList.front().ADEventType != firstType) return;
    if (!Internal_Holds(event, allConditions)) return;
    // Marked and sent together: a milestone is never recorded without going out.
    event.IsFinish = true;
    SDKManager::Instance().ADTracking(name);
  });
}

bool ADEventManager::Internal_Holds(const EventData& event, bool allConditions) {
  const ADEventCheck& check = ADEventCheck::Instance();
  // Reading one condition without a size test relies on CheckEvents having skipped empty lists.
  const size_t count = allConditions ? event.ConditionList.size() : 1;
  for (size_t i = 0; i < count; ++i) {
    const EventCondition& condition = event.ConditionList[i];
    if (!check.Check(condition.ADEventType, condition)) return false;
  }
  return true;
}
