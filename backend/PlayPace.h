#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace redslice::backend {

// One wave of the game's launch table: thrown `intervalMs` after the wave before it (or after
// the level starts), with `throws` things that can be sliced (its fruit and every red packet
// it may draw).
struct Wave {
  std::int64_t intervalMs = 0;
  std::int64_t throws = 0;
};

// How fast a level throws what can be sliced. Every level plays the launch table from its first
// wave, in file order, and starts again at the first after the last, so the time a level needs
// before `n` slices are possible is the same for every level: no one, however quick, slices a
// fruit before it is thrown.
class PlayPace {
 public:
  PlayPace() = default;
  explicit PlayPace(const std::vector<Wave>& waves);

  // Milliseconds of play before `slices` throws have come; 0 for none (or without a table).
  std::int64_t ThrowTimeMs(std::int64_t slices) const;
  bool Empty() const { return m_Thrown.empty(); }

 private:
  std::vector<std::int64_t> m_At;      // when each wave of one round of the table is thrown
  std::vector<std::int64_t> m_Thrown;  // throws so far, after each wave of the round
};

// The game's launch table (a JSON array of rows with "EntityCount", "Interval" in seconds and
// "RedPacket": [draws, threshold]); empty, with a warning, when the file cannot be used.
PlayPace LoadPlayPace(const std::string& path);

}  // namespace redslice::backend
