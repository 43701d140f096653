/*
 * Provides vector, quaternion, colour and rectangle arithmetic on plain float structs that are
 * copied by value. Operators return new values, apart from += on Vec3, which changes its left
 * side. Quat composes rotations and applies them to Vec3, taking degrees in and giving degrees
 * back through the constants here.
 */
#pragma once
// Small value types for positions, rotations and colours. Angles are in degrees at the API
// (as authored in templates) and radians inside.
#include <cmath>
#include <cstdint>

namespace engine {

constexpr float kPi = 3.14159265358979f;
constexpr float kDegToRad = kPi / 180.0f;
constexpr float kRadToDeg = 180.0f / kPi;

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  // Compares exactly, with no tolerance, so results that differ by rounding are unequal.
  constexpr bool operator==(const Vec2&) const = default;
  float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 Scale(Vec3 o) const { return {x * o.x, y * o.y, z * o.z}; }
  Vec3& operator+=(Vec3 o) { return *this = *this + o; }
  constexpr bool operator==(const Vec3&) const = default;
  float Length() const { return std::sqrt(x * x + y * y + z * z); }
  // A zero vector stays zero instead of causing a division by zero.
  Vec3 Normalized() const {
    float l = Length();
    return l > 0 ? *this * (1.0f / l) : Vec3{};
  }
  static constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Order matters: x cross y gives +z, and swapping the arguments flips the sign.
  static constexpr Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  // t is not clamped: from 0 to 10, a t of 1.5 gives 15.
  static constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
};

struct Quat {
  // The default is the identity rotation.
  float x = 0, y = 0, z = 0, w = 1;

  // Applied in the order Z, X, Y (roll, then pitch, then yaw) as authoring tools do.
  static Quat Euler(Vec3 degrees);
  static Quat AngleAxis(float degrees, Vec3 axis);
  Vec3 ToEuler() const;
  // a * b turns by b first, then by a, so the factors can't be swapped freely.
  Quat operator*(const Quat& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
  }
  Vec3 operator*(Vec3 v) const;
  // Negating only the vector part is the true inverse for unit length only.
  Quat Inverse() const { return {-x, -y, -z, w}; }
  // q and its negation describe the same rotation yet compare unequal here.
  bool operator==(const Quat&) const = default;
};

struct Color {
  // A default colour is opaque white, not transparent.
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color&) const = default;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  // Alpha is blended like the other channels, and t is not clamped.
  static constexpr Color Lerp(Color p, Color q, float t) {
    return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t,
            p.a + (q.a - p.a) * t};
  }
  // "#RRGGBB" or "#RRGGBBAA"; returns false on anything else.
  static bool Parse(const char* text, Color& out);
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr bool Contains(Vec2 p) const {
    // The near edges are inside and the far ones outside, so rectangles that share an edge don't
    // both claim a point on it. With x 0 and width 10, 0 is in and 10 is out; a zero width
    // contains nothing.
    return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
  }
};

inline float Clamp01(float v) {
  // NaN fails both comparisons and comes back as NaN.
  return v < 0 ? 0 : (v > 1 ? 1 : v);
}

}  // namespace engine
