#pragma once
// One rewarded-video slot: the game's name for it and the position id the ad layer takes.
#include <cstdint>
#include <string>
#include <vector>

#include "data/ConfigBase.h"

struct ADConfig : ConfigBase {
  int32_t ID = 0;
  std::string ADPosition;
  std::string ADName;

  // The slots the game asks for by name.
  static const std::vector<std::string>& RequiredNames();
  static std::string TableFault(const std::vector<ADConfig>& rows);
  static const engine::json::FieldList<ADConfig>& Fields();
};
