/*
 * Ties the JSON field names of a row to its members and checks a loaded table for the ad names
 * that must be in it.
 */
#include "data/ADConfig.h"

#include "engine/json/FieldList.h"

const std::vector<std::string>& ADConfig::RequiredNames() {
  static const std::vector<std::string> names = {"气泡红包视频", "过关红包视频", "常驻红包视频",
                                                 "刀切红包视频", "转盘视频"};
  return names;
}

std::string ADConfig::TableFault(const std::vector<ADConfig>& rows) {
  // Only ADName is compared, not ID or ADPosition.
  return MissingNames(rows, &ADConfig::ADName, RequiredNames());
}

const engine::json::FieldList<ADConfig>& ADConfig::Fields() {
  // Built on the first call and shared by reference afterwards.
  static const auto fields = engine::json::FieldList<ADConfig>()
                                 .Add("ID", &ADConfig::ID)
                                 .Add("ADPosition", &ADConfig::ADPosition)
                                 .Add("ADName", &ADConfig::ADName);
  return fields;
}
