/*
 * Works out the earliest time by which a number of throws can have happened in a level. The
 * constructor turns the waves into running totals of time and throws, and ThrowTimeMs searches
 * those totals, so a query needs no walk through the waves. LoadPlayPace reads the waves from JSON
 * and skips rows it cannot use; when nothing is left to throw, the result is an empty pace that
 * answers 0.
 */
#include "PlayPace.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace redslice::backend {

PlayPace::PlayPace(const std::vector<Wave>& waves) {
  std::int64_t at = 0, thrown = 0;
  for (const Wave& wave : waves) {
    // Negative values count as 0, so both totals never fall; the binary search in ThrowTimeMs
    // needs that order.
    at += std::max<std::int64_t>(0, wave.intervalMs);
    thrown += std::max<std::int64_t>(0, wave.throws);
    m_At.push_back(at);
    m_Thrown.push_back(thrown);
  }
  // A table that throws nothing paces nothing.
  if (thrown == 0) {
    m_At.clear();
    m_Thrown.clear();
  }
}

std::int64_t PlayPace::ThrowTimeMs(std::int64_t slices) const {
  if (slices <= 0 || Empty()) return 0;
  const std::int64_t perRound = m_Thrown.back();
  // The - 1 keeps a full round's last throw in that round. With waves {1000 ms, 2} and {500 ms,
  // 3}, 5 slices take 1500 ms; 7 slices are one round plus 2, so 1500 + 1000 = 2500 ms.
  const std::int64_t rounds = (slices - 1) / perRound;
  const std::int64_t rest = slices - rounds * perRound;  // 1..perRound
  const auto wave = std::lower_bound(m_Thrown.begin(), m_Thrown.end(), rest) - m_Thrown.begin();
  return rounds * m_At.back() + m_At[static_cast<std::size_t>(wave)];
}

PlayPace LoadPlayPace(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  // With exceptions off, a missing or malformed file yields a value that is no array, and so no
  // waves.
  const auto table = nlohmann::json::parse(text.str(), nullptr, false);
  std::vector<Wave> waves;
  if (table.is_array()) {
    for (const auto& row : table) {
      if (!row.is_object()) continue;
      const auto count = row.find("EntityCount");
      const auto interval = row.find("Interval");
      if (count == row.end() || interval == row.end() || !count->is_number_integer() ||
          !interval->is_number()) {
        continue;
      }
      Wave wave{std::llround(interval->get<double>() * 1000.0), count->get<std::int64_t>()};
      const auto packets = row.find("RedPacket");
      if (packets != row.end() && packets->is_array() && !packets->empty() &&
          (*packets)[0].is_number_integer()) {
        wave.throws += std::max<std::int64_t>(0, (*packets)[0].get<std::int64_t>());
      }
      waves.push_back(wave);
    }
  }
  PlayPace pace(waves);
  if (pace.Empty()) {
    fmt::print(stderr,
               "[backend] no launch table at '{}': level-end claims are paced by the rules' "
               "fruitSlice.leadInMs alone\n",
               path);
  }
  return pace;
}

}  // namespace redslice::backend
