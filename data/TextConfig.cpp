/*
 * Ties prompt rows to their JSON members and checks a table for the prompts that must be in it.
 */
#include "data/TextConfig.h"

#include "engine/json/FieldList.h"

const std::vector<std::string>& TextConfig::RequiredNames() {
  // A name added here is one that TableFault then demands of the table, spelled exactly as
  // written.
  static const std::vector<std::string> names = {"提现到账", "新手礼包", "注销账号", "退出登录"};
  return names;
}

std::string TextConfig::TableFault(const std::vector<TextConfig>& rows) {
  return MissingNames(rows, &TextConfig::Name, RequiredNames());
}

const engine::json::FieldList<TextConfig>& TextConfig::Fields() {
  static const auto fields = engine::json::FieldList<TextConfig>()
                                 .Add("ID", &TextConfig::ID)
                                 .Add("Name", &TextConfig::Name)
                                 .Add("Title", &TextConfig::Title)
                                 .Add("Content", &TextConfig::Content);
  return fields;
}
