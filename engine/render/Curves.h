#pragma once
// Values that vary: a range picked from at random (MinMax, ColorRange) and keyed values over a
// normalised lifetime 0..1 (Curve, Gradient), interpolated linearly between keys and held
// flat before the first and after the last.
#include <vector>

#include "engine/math/Math.h"

namespace engine {

struct MinMax {
  float min = 0, max = 0;
  MinMax() = default;
  MinMax(float value) : min(value), max(value) {}
  MinMax(float lo, float hi) : min(lo), max(hi) {}
  // t in 0..1 from the low end to the high end.
  float At(float t) const { return min + (max - min) * t; }
};

struct ColorRange {
  Color min = Color::White(), max = Color::White();
  ColorRange() = default;
  ColorRange(Color c) : min(c), max(c) {}
  ColorRange(Color lo, Color hi) : min(lo), max(hi) {}
  Color At(float t) const { return Color::Lerp(min, max, t); }
};

// Without keys a curve is 1 everywhere.
struct Curve {
  struct Key {
    float time = 0, value = 1;
  };
  std::vector<Key> keys;
  float Evaluate(float t) const;
};

// Without keys a gradient is white everywhere.
struct Gradient {
  struct Key {
    float time = 0;
    Color color;
  };
  std::vector<Key> keys;
  Color Evaluate(float t) const;
};

inline Color operator*(Color a, Color b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace engine
