#pragma once
// The first-day milestone events ("_cust1" to "_cust10") for the ad network's event tracker:
// each is reported once through SDKManager.ADTracking when its conditions on ads watched, their
// average price, withdrawals, tasks or the level hold, within 24 hours of the first set-up.
// Kept in the save under "ADEventManager". The checks run at four moments: a rewarded ad
// completed (OnADWatched), the next level entered, a withdrawal confirmed, a task reward
// collected.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "data/ADPriceConfig.h"
#include "data/DataSingletion.h"
#include "rewards/ads/ADEventData.h"

class ADEventManager : public DataSingletion<ADEventManager, ADEventData> {
 public:
  using EventVisitor = std::function<void(const std::string&, EventData&)>;

  static constexpr int64_t kWindowMilliseconds = 24LL * 60 * 60 * 1000;
  // The price of an ad whose id has no row in the price table.
  static constexpr int64_t kDefaultPrice = 30;

  ADEventData& Data() { return *m_Data; }

  void RegisterEvent(std::string_view name, std::vector<EventCondition> conditions);
  // Records one watched ad at its price.
  void AddAD(int64_t adID);
  ADInfo GetADInfo() const;
  // Every event in registration order; nothing once the window has ended.
  void Foreach(const EventVisitor& action);

  // The four moments. The ad's events test all their conditions in order; the others test
  // only their first, as the reports were defined.
  void OnADWatched(int64_t adID);
  void OnLevelEntered() { CheckEvents(ADEventType::PassLevel, false); }
  void OnWithdrawConfirmed();
  void OnTaskRewardCollected() { CheckEvents(ADEventType::CompletedTask, false); }

 protected:
  void Init() override;
  const ADEventData* CustomData() const override { return m_Data.get(); }

 private:
  void Internal_CreateData();
  // Reports every unfinished event whose first condition is of firstType and whose conditions
  // hold (all of them, or only the first).
  void CheckEvents(ADEventType firstType, bool allConditions);
  static bool Internal_Holds(const EventData& event, bool allConditions);

  std::map<int64_t, const ADPriceConfig*> m_ADEventMap;  // ad id → price row
};
