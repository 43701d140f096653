/*
 * Converts between Euler angles and quaternions, rotates vectors and parses hex colours. Euler
 * multiplies three AngleAxis turns, and ToEuler recovers the angles from the product. The rotation
 * formulas expect quaternions of unit length.
 */
#include "engine/math/Math.h"

#include <cstring>

namespace engine {

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
  Vec3 n = axis.Normalized();
  // Quaternions hold the half angle: 90 degrees about y gives about (0, 0.707, 0, 0.707).
  float h = degrees * kDegToRad * 0.5f;
  float s = std::sin(h);
  return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quat Quat::Euler(Vec3 d) {
  // The rightmost factor acts first on a vector.
  return AngleAxis(d.y, {0, 1, 0}) * AngleAxis(d.x, {1, 0, 0}) * AngleAxis(d.z, {0, 0, 1});
}

Vec3 Quat::ToEuler() const {
  // Inverse of Euler(): yaw (y), pitch (x), roll (z) for the Z-X-Y order.
  float sinX = 2 * (w * x - y * z);
  // Rounding can push the value just past 1, where asin would return NaN.
  sinX = sinX > 1 ? 1 : (sinX < -1 ? -1 : sinX);
  float ex = std::asin(sinX);
  float ey = std::atan2(2 * (w * y + x * z), 1 - 2 * (x * x + y * y));
  float ez = std::atan2(2 * (w * z + x * y), 1 - 2 * (x * x + z * z));
  auto wrap = [](float deg) { return deg < 0 ? deg + 360.0f : deg; };
  return {wrap(ex * kRadToDeg), wrap(ey * kRadToDeg), wrap(ez * kRadToDeg)};
}

Vec3 Quat::operator*(Vec3 v) const {
  Vec3 q{x, y, z};
  // Gives the same result as q * v * inverse(q) with two cross products instead of two quaternion
  // products.
  Vec3 t = Vec3::Cross(q, v) * 2.0f;
  return v + t * w + Vec3::Cross(q, t);
}

bool Color::Parse(const char* text, Color& out) {
  if (!text || text[0] != '#') return false;
  size_t n = std::strlen(text + 1);
  if (n != 6 && n != 8) return false;
  // Alpha starts at 255 so that six digits mean opaque.
  unsigned v[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < n; i += 2) {
    unsigned byte = 0;
    for (size_t k = 0; k < 2; ++k) {
      char c = text[1 + i + k];
      int d = (c >= '0' && c <= '9')   ? c - '0'
              : (c >= 'a' && c <= 'f') ? c - 'a' + 10
              : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                       : -1;
      if (d < 0) return false;
      byte = byte * 16 + static_cast<unsigned>(d);
    }
    v[i / 2] = byte;
  }
  // Written only once every digit is valid, so a failed parse leaves out untouched.
  out = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
  return true;
}

}  // namespace engine
