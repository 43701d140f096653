#pragma once
// Nine ways to place content in a rectangle (text in its box, children of a layout group).
namespace engine {

enum class Alignment {
  UpperLeft = 0,
  UpperCenter = 1,
  UpperRight = 2,
  MiddleLeft = 3,
  MiddleCenter = 4,
  MiddleRight = 5,
  LowerLeft = 6,
  LowerCenter = 7,
  LowerRight = 8,
};

// 0 left, 0.5 centre, 1 right.
inline float HorizontalFraction(Alignment a) {
  return float(int(a) % 3) * 0.5f;
}
// 0 upper, 0.5 middle, 1 lower.
inline float VerticalFraction(Alignment a) {
  return float(int(a) / 3 % 3) * 0.5f;
}

}  // namespace engine
