#pragma once

#include <cstddef>

#include "DelayLine.h"
#include "Filters.h"
#include "Stereo.h"

namespace sfxgen {

// A ping-pong echo: each repeat crosses to the other side, a little darker and quieter.
// Mono in, stereo out, wet only.
class Echo {
 public:
  Echo(std::size_t delaySamples, float feedback);
  Frame process(float in);

 private:
  DelayLine m_left;
  DelayLine m_right;
  float m_feedback;
  OnePoleLowpass m_darken{3500.0};
};

}  // namespace sfxgen
