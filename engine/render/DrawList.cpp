#include "engine/render/DrawList.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numeric>

#include "engine/render/Texture.h"

namespace engine {
namespace {

static_assert(sizeof(Vertex) == sizeof(SDL_Vertex) &&
                  offsetof(Vertex, r) == offsetof(SDL_Vertex, color) &&
                  offsetof(Vertex, u) == offsetof(SDL_Vertex, tex_coord),
              "Vertex must match SDL_Vertex");

SDL_BlendMode ToSdl(BlendMode blend) {
  return blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

// SDL 2.26's software rasteriser overflows (and crashes) when a triangle's area in output
// pixels times the texels it spans passes about 2^29; a quad beyond half that is drawn as a
// grid of smaller quads instead, which looks the same.
constexpr double kSoftwareBudget = double(1 << 28);

Vertex Lerp(const Vertex& p, const Vertex& q, float t) {
  auto mix = [t](float a, float b) { return a + (b - a) * t; };
  auto mixByte = [t](uint8_t a, uint8_t b) {
    return uint8_t(float(a) + (float(b) - float(a)) * t + 0.5f);
  };
  return {mix(p.x, q.x),     mix(p.y, q.y),     mixByte(p.r, q.r), mixByte(p.g, q.g),
          mixByte(p.b, q.b), mixByte(p.a, q.a), mix(p.u, q.u),     mix(p.v, q.v)};
}

// How many cells per side a quad needs on the software rasteriser (1: draw it whole).
int SoftwareCells(const Vertex* q, const Texture& texture, Vec2 outputScale) {
  const float abx = q[1].x - q[0].x, aby = q[1].y - q[0].y, adx = q[3].x - q[0].x,
              ady = q[3].y - q[0].y;
  const double area =
      std::fabs(double(abx) * ady - double(aby) * adx) * outputScale.x * outputScale.y;
  double texels = 0;
  for (int i = 1; i < 4; ++i) {
    texels = std::max(texels, std::fabs(double(q[i].u - q[0].u)) * texture.Width());
    texels = std::max(texels, std::fabs(double(q[i].v - q[0].v)) * texture.Height());
  }
  const double load = area * texels / kSoftwareBudget;
  return load <= 1 ? 1 : int(std::ceil(std::cbrt(load)));
}

void AppendCells(std::vector<Vertex>& out, const Vertex* q, int cells) {
  auto at = [&](int i, int j) {
    float s = float(i) / float(cells), t = float(j) / float(cells);
    return Lerp(Lerp(q[0], q[1], s), Lerp(q[3], q[2], s), t);
  };
  for (int j = 0; j < cells; ++j)
    for (int i = 0; i < cells; ++i)
      out.insert(out.end(), {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)});
}

bool Outside(const Rect& r, const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d) {
  auto all = [&](auto pred) { return pred(a) && pred(b) && pred(c) && pred(d); };
  return all([&](const Vertex& v) { return v.x < r.x; }) ||
         all([&](const Vertex& v) { return v.y < r.y; }) ||
         all([&](const Vertex& v) { return v.x > r.x + r.width; }) ||
         all([&](const Vertex& v) { return v.y > r.y + r.height; });
}

}  // namespace

void DrawList::BeginItem(int sortingOrder, uint64_t sequence, const Texture* texture,
                         BlendMode blend) {
  items_.push_back({sortingOrder, sequence, texture, blend, uint32_t(vertices_.size()), 0});
}

void DrawList::AddQuad(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d) {
  if (items_.empty() || Outside(bounds_, a, b, c, d)) return;
  vertices_.insert(vertices_.end(), {a, b, c, d});
  items_.back().vertexCount += 4;
}

void DrawList::Clear() {
  items_.clear();
  vertices_.clear();
}

void DrawList::Flush(SDL_Renderer* renderer, RenderStats& stats) {
  order_.resize(items_.size());
  std::iota(order_.begin(), order_.end(), 0u);
  std::stable_sort(order_.begin(), order_.end(), [&](uint32_t x, uint32_t y) {
    const Item& a = items_[x];
    const Item& b = items_[y];
    return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
  });
  batch_.clear();
  SDL_RendererInfo info{};
  const bool software =
      SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  Vec2 outputScale{1, 1};
  SDL_RenderGetScale(renderer, &outputScale.x, &outputScale.y);
  const Texture* texture = nullptr;
  BlendMode blend = BlendMode::Alpha;
  for (uint32_t index : order_) {
    const Item& item = items_[index];
    if (item.vertexCount == 0) continue;
    if (!batch_.empty() && (item.texture != texture || item.blend != blend))
      Draw(renderer, texture, blend, stats);
    texture = item.texture;
    blend = item.blend;
    for (uint32_t v = item.firstVertex; v < item.firstVertex + item.vertexCount; v += 4) {
      const Vertex* quad = &vertices_[v];
      const int cells = software && texture ? SoftwareCells(quad, *texture, outputScale) : 1;
      if (cells == 1)
        batch_.insert(batch_.end(), quad, quad + 4);
      else
        AppendCells(batch_, quad, cells);
    }
  }
  if (!batch_.empty()) Draw(renderer, texture, blend, stats);
  Clear();
}

void DrawList::Draw(SDL_Renderer* renderer, const Texture* texture, BlendMode blend,
                    RenderStats& stats) {
  const int quads = int(batch_.size() / 4);
  for (int q = int(indices_.size() / 6); q < quads; ++q)
    indices_.insert(indices_.end(), {4 * q, 4 * q + 1, 4 * q + 2, 4 * q + 2, 4 * q + 3, 4 * q});
  SDL_Texture* handle = texture ? texture->Handle() : nullptr;
  // A texture that cannot be drawn draws nothing (not its quads as bare colour).
  if (handle || !texture) {
    if (handle)
      SDL_SetTextureBlendMode(handle, ToSdl(blend));
    else
      SDL_SetRenderDrawBlendMode(renderer, ToSdl(blend));
    SDL_RenderGeometry(renderer, handle, reinterpret_cast<const SDL_Vertex*>(batch_.data()),
                       int(batch_.size()), indices_.data(), quads * 6);
    if (!handle) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    ++stats.drawCalls;
    stats.quads += quads;
  }
  batch_.clear();
}

}  // namespace engine
