#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace sfxgen {

// A fixed delay of whole samples: read what went in `length` samples ago, then write the new
// value in its place.
class DelayLine {
 public:
  explicit DelayLine(std::size_t length) : m_buffer(std::max<std::size_t>(length, 1), 0.0f) {}

  float oldest() const { return m_buffer[m_pos]; }
  void push(float value) {
    m_buffer[m_pos] = value;
    if (++m_pos == m_buffer.size()) m_pos = 0;
  }

 private:
  std::vector<float> m_buffer;
  std::size_t m_pos = 0;
};

}  // namespace sfxgen
