#include "engine/render/DrawList.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numeric>

#include "engine/render/SoftwareRaster.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

static_assert(sizeof(Vertex) == sizeof(SDL_Vertex) &&
                  offsetof(Vertex, r) == offsetof(SDL_Vertex, color) &&
                  offsetof(Vertex, u) == offsetof(SDL_Vertex, tex_coord),
              "Vertex must match SDL_Vertex");

// SDL 2.26's software rasteriser overflows (and crashes) when a triangle's area in output
// pixels times the texels it spans passes about 2^29; a quad beyond half that is drawn as a
// grid of smaller quads instead, which looks the same.
constexpr double kSoftwareBudget = double(1 << 28);

SDL_BlendMode ToSdl(BlendMode blend) {
  return blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

bool Outside(const Rect& r, const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d) {
  auto all = [&](auto pred) { return pred(a) && pred(b) && pred(c) && pred(d); };
  return all([&](const Vertex& v) { return v.x < r.x; }) ||
         all([&](const Vertex& v) { return v.y < r.y; }) ||
         all([&](const Vertex& v) { return v.x > r.x + r.width; }) ||
         all([&](const Vertex& v) { return v.y > r.y + r.height; });
}

Vertex Lerp(const Vertex& p, const Vertex& q, float t) {
  auto mix = [t](float a, float b) { return a + (b - a) * t; };
  auto mixByte = [t](uint8_t a, uint8_t b) {
    return uint8_t(float(a) + (float(b) - float(a)) * t + 0.5f);
  };
  return {mix(p.x, q.x),     mix(p.y, q.y),     mixByte(p.r, q.r), mixByte(p.g, q.g),
          mixByte(p.b, q.b), mixByte(p.a, q.a), mix(p.u, q.u),     mix(p.v, q.v)};
}

// Screen pixels a quad covers (corners in order around it).
double QuadArea(const Vertex* q) {
  double twice = 0;
  for (int i = 0; i < 4; ++i) {
    const Vertex &p = q[i], &n = q[(i + 1) % 4];
    twice += double(p.x) * n.y - double(n.x) * p.y;
  }
  return std::fabs(twice) * 0.5;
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

// A textured quad that is a (turned) rectangle of one colour showing a whole-texel region,
// as SDL_RenderCopyEx takes it.
struct Blit {
  SDL_Rect source;
  SDL_FRect dest;
  double angle;  // degrees, clockwise on the screen
  SDL_RendererFlip flip;
  SDL_Color color;
};

bool Whole(float texels, int* out) {
  float rounded = std::round(texels);
  *out = int(rounded);
  return std::fabs(texels - rounded) < 1e-2f;
}

bool SameColor(const Vertex& p, const Vertex& q) {
  return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a;
}

// Corners a, b, c, d as the sprite emitter makes them: u runs along a → b, v along d → a.
bool AsBlit(const Vertex* q, const Texture& texture, Blit* blit) {
  const Vertex &a = q[0], &b = q[1], &c = q[2], &d = q[3];
  if (!SameColor(a, b) || !SameColor(a, c) || !SameColor(a, d)) return false;
  if (a.u != d.u || b.u != c.u || a.v != b.v || c.v != d.v) return false;
  const Vec2 e1{b.x - a.x, b.y - a.y}, e2{d.x - a.x, d.y - a.y};
  const float w = e1.Length(), h = e2.Length();
  if (w < 1e-3f || h < 1e-3f) return false;
  const float tolerance = 1e-3f * std::max(w, h);
  if (std::fabs(e1.x * e2.x + e1.y * e2.y) > tolerance * std::max(w, h) ||
      std::fabs(a.x + e1.x + e2.x - c.x) > tolerance ||
      std::fabs(a.y + e1.y + e2.y - c.y) > tolerance)
    return false;
  int x0, x1, y0, y1;
  if (!Whole(std::min(a.u, b.u) * texture.Width(), &x0) ||
      !Whole(std::max(a.u, b.u) * texture.Width(), &x1) ||
      !Whole(std::min(a.v, d.v) * texture.Height(), &y0) ||
      !Whole(std::max(a.v, d.v) * texture.Height(), &y1) || x1 <= x0 || y1 <= y0)
    return false;
  // The texture's x axis on the screen, and its y axis (rows run from d's row to a's).
  const Vec2 xAxis = (a.u < b.u ? e1 : e1 * -1.0f) * (1.0f / w);
  const Vec2 yAxis = (a.v > d.v ? e2 * -1.0f : e2) * (1.0f / h);
  const double angle = std::atan2(xAxis.y, xAxis.x);
  // SDL turns the rectangle's y axis to (-sin, cos); pointing the other way is a vertical flip.
  const bool flipped = -std::sin(angle) * yAxis.x + std::cos(angle) * yAxis.y < 0;
  const Vec2 centre{(a.x + c.x) * 0.5f, (a.y + c.y) * 0.5f};
  *blit = {{x0, y0, x1 - x0, y1 - y0},
           {centre.x - w * 0.5f, centre.y - h * 0.5f, w, h},
           angle * 180.0 / kPi,
           flipped ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE,
           {a.r, a.g, a.b, a.a}};
  return true;
}

void Copy(SDL_Renderer* renderer, const Blit& blit, SDL_Texture* handle) {
  SDL_SetTextureColorMod(handle, blit.color.r, blit.color.g, blit.color.b);
  SDL_SetTextureAlphaMod(handle, blit.color.a);
  // Unturned rectangles (every glyph of a label is one) take SDL's plain copy: on the software
  // renderer the turning copy costs about a third more per call even at no angle.
  if (blit.angle == 0 && blit.flip == SDL_FLIP_NONE)
    SDL_RenderCopyF(renderer, handle, &blit.source, &blit.dest);
  else
    SDL_RenderCopyExF(renderer, handle, &blit.source, &blit.dest, blit.angle, nullptr, blit.flip);
  SDL_SetTextureColorMod(handle, 255, 255, 255);
  SDL_SetTextureAlphaMod(handle, 255);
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
  // The submission index breaks the last ties, so a plain sort gives the stable order without
  // the buffer std::stable_sort allocates on every flush.
  std::sort(order_.begin(), order_.end(), [&](uint32_t x, uint32_t y) {
    const Item& a = items_[x];
    const Item& b = items_[y];
    if (a.order != b.order) return a.order < b.order;
    return a.sequence != b.sequence ? a.sequence < b.sequence : x < y;
  });
  SDL_RendererInfo info{};
  target_.renderer = renderer;
  target_.software =
      SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  SDL_RenderGetScale(renderer, &target_.outputScale.x, &target_.outputScale.y);
  target_.unscaled = target_.outputScale.x == 1 && target_.outputScale.y == 1;
  int outputW = 0, outputH = 0;
  SDL_GetRendererOutputSize(renderer, &outputW, &outputH);
  stats.screen = int64_t(outputW) * outputH;
  // One run of neighbours sharing texture and blend mode is one draw call.
  const Texture* texture = nullptr;
  BlendMode blend = BlendMode::Alpha;
  int runQuads = 0;
  auto endRun = [&] {
    DrawPending(texture);
    stats.drawCalls += runQuads > 0;
    stats.quads += runQuads;
    runQuads = 0;
  };
  const bool ownFill = target_.software && raster_.Begin(renderer);
  for (uint32_t index : order_) {
    const Item& item = items_[index];
    if (ownFill) {
      if (item.vertexCount == 0) continue;
      if (runQuads > 0 && (item.texture != texture || item.blend != blend)) endRun();
      texture = item.texture;
      blend = item.blend;
      for (uint32_t v = item.firstVertex; v < item.firstVertex + item.vertexCount;
           v += 4, ++runQuads)
        FillOwn(&vertices_[v], item.texture, item.blend);
      continue;
    }
    SDL_Texture* handle = item.texture ? item.texture->Handle() : nullptr;
    // A texture that cannot be drawn draws nothing (not its quads as bare colour).
    if (item.vertexCount == 0 || (item.texture && !handle)) continue;
    if (runQuads > 0 && (item.texture != texture || item.blend != blend)) endRun();
    texture = item.texture;
    blend = item.blend;
    if (handle)
      SDL_SetTextureBlendMode(handle, ToSdl(blend));
    else
      SDL_SetRenderDrawBlendMode(renderer, ToSdl(blend));
    for (uint32_t v = item.firstVertex; v < item.firstVertex + item.vertexCount; v += 4, ++runQuads)
      Submit(&vertices_[v], texture, handle);
  }
  endRun();
  stats.filled += ownFill ? raster_.TakeFilled() : int64_t(std::llround(area_));
  area_ = 0;
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  Clear();
}

void DrawList::Submit(const Vertex* quad, const Texture* texture, SDL_Texture* handle) {
  area_ += QuadArea(quad) * target_.outputScale.x * target_.outputScale.y;
  if (!target_.software || !texture) {
    batch_.insert(batch_.end(), quad, quad + 4);
    return;
  }
  // Unscaled, the software renderer blits a rectangle several times faster than it fills two
  // triangles (scaled, its smooth stretch is slower instead).
  Blit blit;
  if (target_.unscaled && AsBlit(quad, *texture, &blit)) {
    DrawPending(texture);
    Copy(target_.renderer, blit, handle);
    return;
  }
  const int cells = SoftwareCells(quad, *texture, target_.outputScale);
  if (cells == 1)
    batch_.insert(batch_.end(), quad, quad + 4);
  else
    AppendCells(batch_, quad, cells);
}

// On the software renderer every quad is filled here, none by SDL: upright rectangles row by
// row, smoothly scaled as SDL's blitters scaled them (at any output scale: a window smaller
// than the design takes the same row paths); turned ones sampled smoothly, as SDL turned a
// blitted rectangle; other quads with the nearest texel, as SDL filled triangles.
void DrawList::FillOwn(const Vertex* quad, const Texture* texture, BlendMode blend) {
  Blit blit{};
  const bool rect = texture && AsBlit(quad, *texture, &blit);
  const double turn = rect ? std::remainder(blit.angle, 360.0) : 1.0;
  const bool upright = std::fabs(turn) < 1e-3, halfTurn = std::fabs(std::fabs(turn) - 180) < 1e-3;
  // A half turn mirrors both axes; a vertical flip on top of it leaves the horizontal mirror.
  const bool flipped = blit.flip == SDL_FLIP_VERTICAL;
  if ((upright || halfTurn) &&
      raster_.Rect(*texture, blit.source, blit.dest, halfTurn, halfTurn != flipped, quad[0], blend))
    return;
  raster_.Quad(quad, texture, blend, rect);
}

void DrawList::DrawPending(const Texture* texture) {
  if (batch_.empty()) return;
  const int quads = int(batch_.size() / 4);
  for (int q = int(indices_.size() / 6); q < quads; ++q)
    indices_.insert(indices_.end(), {4 * q, 4 * q + 1, 4 * q + 2, 4 * q + 2, 4 * q + 3, 4 * q});
  SDL_RenderGeometry(target_.renderer, texture ? texture->Handle() : nullptr,
                     reinterpret_cast<const SDL_Vertex*>(batch_.data()), int(batch_.size()),
                     indices_.data(), quads * 6);
  batch_.clear();
}

}  // namespace engine
