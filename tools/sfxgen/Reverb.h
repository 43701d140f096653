#pragma once

#include <array>
#include <cstddef>

#include "DelayLine.h"
#include "Stereo.h"

namespace sfxgen {

// A small room: parallel damped combs into series all-passes, tuned apart per channel so the
// tail spreads across the stereo field. Mono in, stereo out, wet only.
class Reverb {
 public:
  Reverb();
  Frame process(float in);

 private:
  class Comb {
   public:
    explicit Comb(std::size_t length) : m_delay(length) {}
    float process(float in);

   private:
    DelayLine m_delay;
    float m_damped = 0.0f;
  };

  class Allpass {
   public:
    explicit Allpass(std::size_t length) : m_delay(length) {}
    float process(float in);

   private:
    DelayLine m_delay;
  };

  struct Side {
    std::array<Comb, 4> combs;
    std::array<Allpass, 2> allpasses;
    float process(float in);
  };

  Side m_left;
  Side m_right;
};

}  // namespace sfxgen
