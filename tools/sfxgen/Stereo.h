/*
 * Pairs one left and one right sample, both silent by default.
 */
#pragma once

namespace sfxgen {

struct Frame {
  float left = 0.0f;
  float right = 0.0f;
};

}  // namespace sfxgen
