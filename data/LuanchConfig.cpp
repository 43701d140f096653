/*
 * Checks the draw settings of a wave and ties its JSON keys to members.
 */
#include "data/LuanchConfig.h"

#include "engine/json/FieldList.h"

// Exactly two numbers pass: [3] and [3, 5000, 1] are both faults, and the table reader then drops
// the row. Bomb is not checked.
std::string LuanchConfig::Fault() const {
  return RedPacket.size() == 2 ? "" : "RedPacket must be [draws, threshold]";
}

const engine::json::FieldList<LuanchConfig>& LuanchConfig::Fields() {
  static const auto fields = engine::json::FieldList<LuanchConfig>()
                                 .Add("Round", &LuanchConfig::Round)
                                 .Add("EntityCount", &LuanchConfig::EntityCount)
                                 .Add("Interval", &LuanchConfig::Interval)
                                 .Add("Bomb", &LuanchConfig::Bomb)
                                 .Add("RedPacket", &LuanchConfig::RedPacket);
  return fields;
}
