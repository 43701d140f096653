#pragma once
// One prompt text of the warm-prompt panel, looked up by Name.
#include <cstdint>
#include <string>
#include <vector>

#include "data/ConfigBase.h"

struct TextConfig : ConfigBase {
  int32_t ID = 0;
  std::string Name;
  std::string Title;
  std::string Content;  // "\n" breaks lines

  // The prompts the game shows by name.
  static const std::vector<std::string>& RequiredNames();
  static std::string TableFault(const std::vector<TextConfig>& rows);
  static const engine::json::FieldList<TextConfig>& Fields();
};
