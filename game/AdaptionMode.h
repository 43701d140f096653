#pragma once
// Which edge of the design view an adapted object keeps in place.
#include <cstdint>

enum class AdaptionMode : int32_t { Middle = 0, Top = 1, Bottom = 2 };

// The design's orthographic size for a screen: narrower screens than the design keep its
// width (half-width 5.4) and see more height; wider ones keep its height.
struct ScreenFit {
  float designWidth = 1080;
  float designHeight = 1920;
  float designOrthographicSize = 9.6f;

  float OrthographicSize(float screenWidth, float screenHeight) const;
};
