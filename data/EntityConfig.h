#pragma once
// One throwable kind: fruit, red packet or bomb.
#include <cstdint>
#include <string>

#include "data/ConfigBase.h"

struct EntityConfig : ConfigBase {
  int32_t EntityID = 0;  // 1001 red packet, 1002–1011 fruit, 1012 bomb
  std::string EntityName;
  int32_t RewardType = 0;
  int32_t RewardValue = 0;
  int32_t Probability = 0;
  std::string TemplatePath;  // bare name P: "Prefabs/Entitys2D/P/P", ".../Pqie1", ".../Pqie2"
  std::string EntityColor;   // juice colour, six hex digits without '#'

  int64_t Key() const { return EntityID; }
  static const engine::json::FieldList<EntityConfig>& Fields();
};
