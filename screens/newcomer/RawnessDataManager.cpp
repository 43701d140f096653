#include "screens/newcomer/RawnessDataManager.h"

#include <algorithm>
#include <memory>

#include "core/TimeUtils.h"
#include "data/CoreRecord.h"
#include "engine/json/FieldList.h"

const engine::json::FieldList<RawnessData>& RawnessData::Fields() {
  static const auto fields = engine::json::FieldList<RawnessData>()
                                 .Add("IsGetDefaultReward", &RawnessData::IsGetDefaultReward)
                                 .Add("Value", &RawnessData::Value);
  return fields;
}

DATA_CORE_RECORD(RawnessData);

void RawnessDataManager::Init() {
  DataSingletion::Init();
  if (!m_Data) m_Data = std::make_unique<RawnessData>();
}

int RawnessDataManager::DaysSinceCreation(int64_t createTime, int64_t now) {
  return std::max(0, TimeUtils::GetAfterDay(createTime, now));
}
