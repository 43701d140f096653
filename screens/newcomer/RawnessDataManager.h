#pragma once
// The newcomer page's progress, kept in the save under "RawnessDataManager": the points the
// claimed newcomer tasks have added (the bar counts them out of 100, with no cap on the
// points) and whether the newcomer gift has been taken.
#include <cstdint>

#include "data/DataSingletion.h"

namespace engine::json {
template <class>
class FieldList;
}

struct RawnessData {
  bool IsGetDefaultReward = false;
  int32_t Value = 0;
  static const engine::json::FieldList<RawnessData>& Fields();
};

class RawnessDataManager : public DataSingletion<RawnessDataManager, RawnessData> {
 public:
  int32_t CurrentProgress() const { return m_Data->Value; }
  void IncreaseValue(int32_t value) { m_Data->Value += value; }
  bool IsGet() const { return m_Data->IsGetDefaultReward; }
  void GetDefaultReward() { m_Data->IsGetDefaultReward = true; }

  // The newcomer day of an account created at createTime, counted from 0 on its creation
  // day: whole local calendar days, never below 0 (a clock behind the backend's, or a
  // creation time in the future, still opens the first day).
  static int DaysSinceCreation(int64_t createTime, int64_t now);

 protected:
  void Init() override;
  const RawnessData* CustomData() const override { return m_Data.get(); }
};
