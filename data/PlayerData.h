#pragma once
// The saved record, "PlayerData.json". Members in file order; initial values are those of a
// new save (also what a member missing from a file reads as).
#include <cstdint>
#include <string>
#include <string_view>

#include "data/CoreDataTable.h"

namespace engine::json {
template <class T>
class FieldList;
}

class PlayerData {
 public:
  int32_t Money = 0;
  int32_t Gold = 0;
  int64_t CreateTime = 0;           // ms; set when the save is created
  int64_t OfflineTime = 0;          // server time (ms) of the last login reply
  int64_t NextDayTime = 0;          // ms: the local midnight after that reply
  int64_t FixedRedPacketTime = -1;  // ms when the fixed red packet's countdown ends; -1 never set
  int32_t TruntableCount = 20;      // turntable spins left today
  bool IsGetSavingPot = false;
  bool AudioSwitch = true;
  int32_t UserID = 100001;
  int32_t StimulateCount = 0;  // rewarded videos started today
  bool IsGuide = true;         // the first-play guide is still due
  bool IsFirstLogin = false;
  bool IsFirstWithdraw = false;
  bool IsWatchAD_Three = false;
  bool IsWatchAD_Eight = false;
  bool IsPassLevel_10 = false;
  int32_t PlayDay = 0;  // day changes seen
  int32_t TotalMoney = 0;
  int32_t WatchADCount = 0;  // videos since the last 40-video report
  bool IsGetTotalMoney = false;
  CoreDataTable CoreData;

  // The day change: daily counters start over and the day count rises. Returns the analytics
  // event the old day count calls for ("" for none).
  std::string ResetTime();

  // Compact UTF-8 JSON in member order.
  std::string ToText() const;
  // The same text in out (replacing what it held; a string kept between saves is reused).
  void WriteText(std::string& out) const;
  // False with the reason when the text is not a save (bad JSON, wrong member types, empty or
  // null); out is untouched then.
  static bool FromText(std::string_view text, PlayerData& out, std::string& error);

  static const engine::json::FieldList<PlayerData>& Fields();
};
