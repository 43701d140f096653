#pragma once
// Turns a sprite into quads: one for a simple sprite, up to nine for a sliced one (corners keep
// their size, edges and centre stretch). Geometry is built in the sprite's local plane (x right,
// y up, origin at the pivot) and mapped to the screen by the caller, so the same code serves
// world objects seen through a camera and interface images laid out in pixels.
#include <algorithm>
#include <array>

#include "engine/render/DrawList.h"
#include "engine/render/Sprite.h"

namespace engine {

inline Vertex MakeVertex(Vec2 screen, const Color& c, float u, float v) {
  auto byte = [](float x) { return uint8_t(Clamp01(x) * 255.0f + 0.5f); };
  return {screen.x, screen.y, byte(c.r), byte(c.g), byte(c.b), byte(c.a), u, v};
}

struct SpriteShape {
  Vec2 size;                // local units the sprite covers
  float unitsPerPixel = 1;  // converts the border insets (pixels) into local units
  bool sliced = false;      // nine-slice when the sprite has a border
  Color color = Color::White();
};

namespace render_detail {

// Cell edges along one axis: local positions and matching texture coordinates.
struct Edges {
  std::array<float, 4> at{}, uv{};
  int count = 2;
};

inline Edges AxisEdges(float lo, float hi, float uvLo, float uvHi, float insetLo, float insetHi,
                       float k, float texSize, bool sliced) {
  Edges e;
  e.at = {lo, hi};
  e.uv = {uvLo, uvHi};
  if (!sliced || (insetLo <= 0 && insetHi <= 0)) return e;
  float a = insetLo * k, b = insetHi * k;
  float fit = std::min(1.0f, (hi - lo) / std::max(a + b, 1e-6f));  // shrink insets that overlap
  float dir = uvHi >= uvLo ? 1.0f : -1.0f;
  e.at = {lo, lo + a * fit, hi - b * fit, hi};
  e.uv = {uvLo, uvLo + dir * insetLo / texSize, uvHi - dir * insetHi / texSize, uvHi};
  e.count = 4;
  return e;
}

}  // namespace render_detail

template <class ToScreen>
void EmitSprite(DrawList& list, const Sprite& sprite, const SpriteShape& shape,
                ToScreen&& toScreen) {
  const Texture& tex = sprite.GetTexture();
  const Rect r = sprite.Region();
  const float tw = float(tex.Width()), th = float(tex.Height());
  const Vec2 pivot = sprite.Pivot();
  const float x0 = -pivot.x * shape.size.x, y0 = -pivot.y * shape.size.y;
  const SpriteBorder border = sprite.Border();
  // Texture rows run downwards, local y upwards: the bottom edge samples the region's last row.
  auto xs =
      render_detail::AxisEdges(x0, x0 + shape.size.x, r.x / tw, (r.x + r.width) / tw, border.left,
                               border.right, shape.unitsPerPixel, tw, shape.sliced);
  auto ys =
      render_detail::AxisEdges(y0, y0 + shape.size.y, (r.y + r.height) / th, r.y / th,
                               border.bottom, border.top, shape.unitsPerPixel, th, shape.sliced);
  for (int j = 0; j + 1 < ys.count; ++j) {
    if (ys.at[j + 1] <= ys.at[j]) continue;
    for (int i = 0; i + 1 < xs.count; ++i) {
      if (xs.at[i + 1] <= xs.at[i]) continue;
      list.AddQuad(
          MakeVertex(toScreen(Vec2{xs.at[i], ys.at[j]}), shape.color, xs.uv[i], ys.uv[j]),
          MakeVertex(toScreen(Vec2{xs.at[i + 1], ys.at[j]}), shape.color, xs.uv[i + 1], ys.uv[j]),
          MakeVertex(toScreen(Vec2{xs.at[i + 1], ys.at[j + 1]}), shape.color, xs.uv[i + 1],
                     ys.uv[j + 1]),
          MakeVertex(toScreen(Vec2{xs.at[i], ys.at[j + 1]}), shape.color, xs.uv[i], ys.uv[j + 1]));
    }
  }
}

}  // namespace engine
