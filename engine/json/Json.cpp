#include "engine/json/Json.h"

namespace engine::json {

bool Parse(std::string_view text, Json& out, std::string* error) {
  try {
    out = Json::parse(text.begin(), text.end());
    return true;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return false;
  }
}

std::string Dump(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string DumpPretty(const Json& value) {
  return value.dump(2, ' ', false, Json::error_handler_t::replace);
}

}  // namespace engine::json
