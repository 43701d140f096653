#include "engine/ui/ImageFill.h"

#include <algorithm>
#include <cmath>

namespace engine::ui_detail {
namespace {

// Direction of the hand after turning `degrees` from the origin, in the unit square around the
// centre (y up), pushed out to the square's edge.
Vec2 EdgePoint(int origin, float degrees, bool clockwise) {
  static constexpr Vec2 kStart[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
  const Vec2 s = kStart[((origin % 4) + 4) % 4];
  const float a = (clockwise ? degrees : -degrees) * kDegToRad;
  const float ca = std::cos(a), sa = std::sin(a);
  const Vec2 d{s.x * ca + s.y * sa, -s.x * sa + s.y * ca};
  const float k = std::max(std::fabs(d.x), std::fabs(d.y));
  return {d.x / k, d.y / k};
}

}  // namespace

void EmitRadial(UIDraw& draw, const Rect& rect, const Rect& uv, const Color& color, float amount,
                int origin, bool clockwise) {
  if (amount >= 1) return draw.AddRect(rect, uv, color);
  // The centre, the start on the edge, every corner passed (corners lie 45° past each edge
  // middle), and where the hand stops.
  Vec2 unit[7];
  int n = 0;
  const float sweep = amount * 360;
  unit[n++] = {0, 0};
  unit[n++] = EdgePoint(origin, 0, clockwise);
  for (float corner = 45; corner < sweep; corner += 90)
    unit[n++] = EdgePoint(origin, corner, clockwise);
  unit[n++] = EdgePoint(origin, sweep, clockwise);
  Vec2 position[7], texture[7];
  for (int i = 0; i < n; ++i) {
    const Vec2 f{(unit[i].x + 1) * 0.5f, (unit[i].y + 1) * 0.5f};
    position[i] = {rect.x + f.x * rect.width, rect.y + f.y * rect.height};
    texture[i] = {uv.x + f.x * uv.width, uv.y + f.y * uv.height};
  }
  draw.AddFan(position, texture, n, color);
}

}  // namespace engine::ui_detail
