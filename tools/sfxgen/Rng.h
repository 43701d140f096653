#pragma once

#include <cstdint>

namespace sfxgen {

// PCG32. Our own generator rather than <random>'s distributions, whose output may differ
// between standard libraries: the same seed must give the same noise, so every clip comes
// out byte-identical on every build.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) {
    next();
    m_state += seed;
    next();
  }

  std::uint32_t next() {
    const std::uint64_t old = m_state;
    m_state = old * 6364136223846793005ULL + kIncrement;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<std::uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
  }

  // Uniform in [0, 1).
  double uniform() { return next() * (1.0 / 4294967296.0); }
  // Uniform in [-1, 1).
  double bipolar() { return uniform() * 2.0 - 1.0; }
  double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }

 private:
  static constexpr std::uint64_t kIncrement = 1442695040888963407ULL;
  std::uint64_t m_state = 0;
};

}  // namespace sfxgen
