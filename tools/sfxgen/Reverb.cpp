#include "Reverb.h"

namespace sfxgen {

namespace {

constexpr float kFeedback = 0.82f;  // room size: how long the tail lasts
constexpr float kDamping = 0.3f;    // high frequencies die faster, as in a furnished room
constexpr float kAllpassGain = 0.5f;
constexpr std::size_t kSpread = 23;  // extra samples on the right side's delays

}  // namespace

float Reverb::Comb::process(float in) {
  const float out = m_delay.oldest();
  m_damped = out * (1.0f - kDamping) + m_damped * kDamping;
  m_delay.push(in + m_damped * kFeedback);
  return out;
}

float Reverb::Allpass::process(float in) {
  const float delayed = m_delay.oldest();
  m_delay.push(in + delayed * kAllpassGain);
  return delayed - in;
}

float Reverb::Side::process(float in) {
  float sum = 0.0f;
  for (Comb& comb : combs) sum += comb.process(in);
  for (Allpass& allpass : allpasses) sum = allpass.process(sum);
  return sum * 0.25f;
}

// Mutually prime delay lengths (samples at 44.1 kHz) keep the combs' echoes from lining up.
Reverb::Reverb()
    : m_left{{Comb(1116), Comb(1277), Comb(1422), Comb(1557)}, {Allpass(556), Allpass(341)}},
      m_right{
          {Comb(1116 + kSpread), Comb(1277 + kSpread), Comb(1422 + kSpread), Comb(1557 + kSpread)},
          {Allpass(556 + kSpread), Allpass(341 + kSpread)}} {}

Frame Reverb::process(float in) {
  return {m_left.process(in), m_right.process(in)};
}

}  // namespace sfxgen
