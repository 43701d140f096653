/*
 * Reads ad ids from a JSON table on the first pick, keeps them in memory and returns a randomly
 * drawn one as text; a table without integer ids yields the fallback id.
 */
#include "native/AdUnits.h"

#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/resources/Resources.h"

namespace desktop {

void AdUnits::Load() {
  // Set before reading, so a missing or broken table is tried and logged once rather than on every
  // pick.
  loaded_ = true;
  auto text = engine::Resources::Load<engine::TextAsset>(kTablePath);
  engine::json::Json rows;
  std::string error;
  if (text && !engine::json::Parse(text->text, rows, &error)) {
    engine::Log::Error("desktop native: {} is not JSON: {}", kTablePath, error);
  }
  if (rows.is_array()) {
    for (const auto& row : rows) {
      if (!row.is_object()) continue;
      auto id = row.find("ID");
      if (id != row.end() && id->is_number_integer()) ids_.push_back(id->get<int64_t>());
    }
  }
  if (ids_.empty())
    engine::Log::Error("desktop native: no ad ids in {}, every ad reports {}", kTablePath,
                       kFallbackID);
}

std::string AdUnits::Pick() {
  if (!loaded_) Load();
  if (ids_.empty()) return std::to_string(kFallbackID);
  // The index relies on Range leaving out its upper bound: three ids need 0, 1 or 2.
  return std::to_string(ids_[size_t(engine::Random::Range(0, int(ids_.size())))]);
}

}  // namespace desktop
