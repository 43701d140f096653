/*
 * Loads each agreement text on first use and hands out the kept copy.
 */
#include "data/UserProtocolConfig.h"

#include "engine/log/Log.h"
#include "engine/resources/Resources.h"

namespace {

std::string Load(const char* path) {
  auto text = engine::Resources::Load<engine::TextAsset>(path);
  // An empty text counts as missing.
  if (text && !text->text.empty()) return text->text;
  engine::Log::Error("UserProtocolConfig: the text \"{}\" is missing", path);
  return "文本暂时无法显示，请稍后再试。";
}

}  // namespace

const std::string& UserProtocolConfig::UserProtocol() {
  // Load runs once; its result is kept even when it is the fallback line.
  static const std::string text = Load(Path_UserProtocol);
  return text;
}

const std::string& UserProtocolConfig::PricacyProtocol() {
  static const std::string text = Load(Path_PricacyProtocol);
  return text;
}
