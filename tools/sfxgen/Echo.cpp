/*
 * Cross-feeds two delay lines: input enters the left, whose output feeds the right, which returns
 * darkened to the left.
 */
#include "Echo.h"

namespace sfxgen {

Echo::Echo(std::size_t delaySamples, float feedback)
    : m_left(delaySamples), m_right(delaySamples), m_feedback(feedback) {}

Frame Echo::process(float in) {
  // Read both sides before pushing, since a push overwrites the oldest sample.
  const Frame out{m_left.oldest(), m_right.oldest()};
  m_left.push(in + m_darken.process(out.right) * m_feedback);
  m_right.push(out.left * m_feedback);
  return out;
}

}  // namespace sfxgen
