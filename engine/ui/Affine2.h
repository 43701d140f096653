#pragma once
// A 2-D affine map (rotation, scale, shear, translation): p' = (a·x + c·y + tx, b·x + d·y + ty).
// The interface lays its nodes out in planes, so a node's local plane maps to the screen with
// one of these; 3-D rotations of interface nodes are seen straight on (their z is dropped).
#include "engine/math/Math.h"

namespace engine {

struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // this ∘ o: apply o first.
  Affine2 operator*(const Affine2& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  float Determinant() const { return a * d - b * c; }
  // False (and `out` untouched) when the map squashes the plane to a line or a point.
  bool Inverse(Affine2& out) const {
    float det = Determinant();
    if (det > -1e-12f && det < 1e-12f) return false;
    float k = 1 / det;
    out = {d * k, -b * k, -c * k, a * k, (c * ty - d * tx) * k, (b * tx - a * ty) * k};
    return true;
  }
  // Only translation and positive scale: quads stay axis-aligned rectangles.
  bool AxisAligned() const { return b == 0 && c == 0; }

  static Affine2 Translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
  // A transform's local placement: position, rotation (seen along z) and scale.
  static Affine2 FromTransform(Vec3 position, Quat rotation, Vec3 scale) {
    Vec3 x = rotation * Vec3{scale.x, 0, 0};
    Vec3 y = rotation * Vec3{0, scale.y, 0};
    return {x.x, x.y, y.x, y.y, position.x, position.y};
  }
};

}  // namespace engine
