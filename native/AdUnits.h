#pragma once
// The ad units the desktop stand-in "serves": the ids of the ad price table, so reported ad
// ids repeat across views and each one has a price row, as a real mediation SDK's units do.
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace desktop {

class AdUnits {
 public:
  static constexpr const char* kTablePath = "Configs/EventConfig";
  // Reported when the table is missing or has no usable row (logged once).
  static constexpr int64_t kFallbackID = 1000000001;

  // One unit id as decimal text, drawn from a stream seeded with the run's seed.
  std::string Pick();

 private:
  void Load();

  bool loaded_ = false;
  std::vector<int64_t> ids_;
  std::optional<std::mt19937_64> picker_;
};

}  // namespace desktop
