#include "engine/ui/UIDraw.h"

#include <algorithm>

#include "engine/render/SpriteMesh.h"

namespace engine {
namespace {

Vertex Mix(const Vertex& p, const Vertex& q, float t) {
  auto lerp = [t](float a, float b) { return a + (b - a) * t; };
  auto byte = [t](uint8_t a, uint8_t b) {
    return uint8_t(float(a) + (float(b) - float(a)) * t + 0.5f);
  };
  return {lerp(p.x, q.x), lerp(p.y, q.y), byte(p.r, q.r), byte(p.g, q.g),
          byte(p.b, q.b), byte(p.a, q.a), lerp(p.u, q.u), lerp(p.v, q.v)};
}

// One edge of the clip box: which side of it a vertex lies on, and where an edge crosses it.
struct Edge {
  int axis;     // 0: x, 1: y
  float limit;  // the box's edge
  bool keepBelow;
  float Of(const Vertex& v) const { return axis == 0 ? v.x : v.y; }
  bool Inside(const Vertex& v) const { return keepBelow ? Of(v) <= limit : Of(v) >= limit; }
};

// Sutherland-Hodgman against one edge; polygons of a quad cut by a box have at most 8 corners.
int ClipAgainst(const Edge& e, const Vertex* in, int n, Vertex* out) {
  int m = 0;
  for (int i = 0; i < n; ++i) {
    const Vertex& p = in[i];
    const Vertex& q = in[(i + 1) % n];
    const bool pin = e.Inside(p), qin = e.Inside(q);
    if (pin) out[m++] = p;
    if (pin != qin) out[m++] = Mix(p, q, (e.limit - e.Of(p)) / (e.Of(q) - e.Of(p)));
  }
  return m;
}

// A fan from the first corner as quads of two triangles each (first, i, i+1) and (i+1, i+2,
// first); a lone last triangle repeats its third corner.
template <class Emit>
void Fan(int n, Emit&& emit) {
  for (int i = 1; i + 1 < n; i += 2) emit(i, i + 1, i + 2 < n ? i + 2 : i + 1);
}

}  // namespace

void UIDraw::SetNode(const Affine2& toScreen, const Rect& rect, float alpha, const Rect* clip) {
  toScreen_ = toScreen;
  rect_ = rect;
  alpha_ = alpha;
  clipped_ = clip != nullptr;
  if (clip) clip_ = *clip;
}

void UIDraw::Begin(const Texture* texture) {
  batch_.Begin(texture);
}

void UIDraw::AddQuad(const UIQuad& quad, const Color& color) {
  Vertex v[4];
  for (int i = 0; i < 4; ++i)
    v[i] = MakeVertex(toScreen_.Apply(quad.position[i]), color, quad.uv[i].x, quad.uv[i].y);
  if (!clipped_) {
    batch_.AddQuad(v[0], v[1], v[2], v[3]);
    return;
  }
  Clipped(v);
}

void UIDraw::AddRect(const Rect& r, const Rect& uv, const Color& color) {
  const float x1 = r.x + r.width, y1 = r.y + r.height;
  const float u1 = uv.x + uv.width, v1 = uv.y + uv.height;
  AddQuad({{{r.x, r.y}, {x1, r.y}, {x1, y1}, {r.x, y1}},
           {{uv.x, uv.y}, {u1, uv.y}, {u1, v1}, {uv.x, v1}}},
          color);
}

void UIDraw::Clipped(const Vertex (&v)[4]) {
  const float x0 = clip_.x, y0 = clip_.y, x1 = clip_.x + clip_.width, y1 = clip_.y + clip_.height;
  const auto [minX, maxX] = std::minmax({v[0].x, v[1].x, v[2].x, v[3].x});
  const auto [minY, maxY] = std::minmax({v[0].y, v[1].y, v[2].y, v[3].y});
  if (maxX <= x0 || minX >= x1 || maxY <= y0 || minY >= y1) return;
  if (minX >= x0 && maxX <= x1 && minY >= y0 && maxY <= y1) {
    batch_.AddQuad(v[0], v[1], v[2], v[3]);
    return;
  }
  Vertex a[8], b[8];
  int n = 4;
  std::copy(std::begin(v), std::end(v), a);
  const Edge edges[4] = {{0, x0, false}, {0, x1, true}, {1, y0, false}, {1, y1, true}};
  for (const Edge& e : edges) {
    n = ClipAgainst(e, a, n, b);
    std::copy(b, b + n, a);
  }
  Fan(n, [&](int i, int j, int k) { batch_.AddQuad(a[0], a[i], a[j], a[k]); });
}

void UIDraw::AddFan(const Vec2* position, const Vec2* uv, int n, const Color& color) {
  Fan(n, [&](int i, int j, int k) {
    AddQuad({{position[0], position[i], position[j], position[k]}, {uv[0], uv[i], uv[j], uv[k]}},
            color);
  });
}

}  // namespace engine
