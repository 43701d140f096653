/*
 * Ties the JSON keys of a level row to its members, for the table reader to fill.
 */
#include "data/LevelConfig.h"

#include "engine/json/FieldList.h"

// EntityCount is bound as the raw number, which may be 0 or negative; code that counts slices
// should take Quota(), where -3 becomes 0.
const engine::json::FieldList<LevelConfig>& LevelConfig::Fields() {
  static const auto fields = engine::json::FieldList<LevelConfig>()
                                 .Add("ID", &LevelConfig::ID)
                                 .Add("Level", &LevelConfig::Level)
                                 .Add("EntityCount", &LevelConfig::EntityCount)
                                 .Add("Experience", &LevelConfig::Experience)
                                 .Add("TotalExperience", &LevelConfig::TotalExperience)
                                 .Add("HasRedPacket", &LevelConfig::HasRedPacket)
                                 .Add("RedPacketInterval", &LevelConfig::RedPacketInterval)
                                 .Add("Bomb", &LevelConfig::Bomb);
  return fields;
}
