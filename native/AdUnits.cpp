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
  // A stream of its own, started from the run's seed: reproducible with --seed, and drawing
  // nothing from the game's stream (a replay, which has no native layer, draws the same).
  if (!picker_) picker_.emplace(engine::Random::CurrentSeed());
  return std::to_string(ids_[std::uniform_int_distribution<size_t>(0, ids_.size() - 1)(*picker_)]);
}

}  // namespace desktop
