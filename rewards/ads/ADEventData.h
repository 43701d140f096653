#pragma once
// The saved record of ADEventManager ("ADEventManager" in CoreData): the first-day milestone
// events, the rewarded ads watched with their prices, and the end of the reporting window.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::json {
template <class T>
class FieldList;
}

enum class ADEventType : int32_t {
  WatchAD = 0,
  CompletedTask = 1,
  Ecpm = 2,
  Withdraw = 3,
  PassLevel = 4
};

struct EventCondition {
  ::ADEventType ADEventType = ::ADEventType::WatchAD;
  int32_t Value = 0;

  static const engine::json::FieldList<EventCondition>& Fields();
};

struct EventData {
  std::vector<EventCondition> ConditionList;  // all must hold, in order
  bool IsFinish = false;                      // already reported

  static const engine::json::FieldList<EventData>& Fields();
};

struct ADData {
  int64_t ID = 0;     // ad id
  int64_t Price = 0;  // that ad's price

  static const engine::json::FieldList<ADData>& Fields();
};

struct ADInfo {
  int32_t Count = 0;  // ads watched
  int64_t Ecpm = 0;   // their average price
};

// Event name → event, in registration order (the order they are checked and saved in).
class EventMap {
 public:
  using Entry = std::pair<std::string, EventData>;

  EventData* Find(std::string_view name);
  // Adds or replaces; a replaced entry keeps its place.
  void Set(std::string_view name, EventData event);
  void Clear() { m_Entries.clear(); }
  size_t Count() const { return m_Entries.size(); }
  std::vector<Entry>& Entries() { return m_Entries; }
  const std::vector<Entry>& Entries() const { return m_Entries; }

 private:
  std::vector<Entry> m_Entries;  // ten events: a scan beats a map
};

class ADEventData {
 public:
  std::vector<ADData> m_ADList;  // every completed rewarded ad since the data was made
  int32_t WithdrawCount = 0;     // confirmed withdrawals
  bool IsFinish = false;         // the window has ended: nothing more is reported
  int64_t NextCheckTime = 0;     // end of the window, ms since 1970
  EventMap m_EventMap;

  void Clear();

  static const engine::json::FieldList<ADEventData>& Fields();
};
