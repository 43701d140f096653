#include "engine/render/SoftwareRaster.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/DrawList.h"
#include "engine/render/Texture.h"

namespace engine::render_detail {
namespace {

struct Rgba {
  uint32_t r, g, b, a;
};

// SDL's blending (its blitters' integer arithmetic): the source modulated by the vertex
// colour, then "blend" (source over) or "add".
[[gnu::always_inline]] inline uint32_t Mix(uint32_t d, Rgba s, const Rgba& mod, bool additive,
                                           uint32_t sr, uint32_t sg, uint32_t sb, uint32_t sa,
                                           bool hasAlpha) {
  if (mod.r != 255) s.r = s.r * mod.r / 255;
  if (mod.g != 255) s.g = s.g * mod.g / 255;
  if (mod.b != 255) s.b = s.b * mod.b / 255;
  if (mod.a != 255) s.a = s.a * mod.a / 255;
  uint32_t dr = (d >> sr) & 0xff, dg = (d >> sg) & 0xff, db = (d >> sb) & 0xff,
           da = hasAlpha ? (d >> sa) & 0xff : 255;
  if (s.a < 255) {
    s.r = s.r * s.a / 255;
    s.g = s.g * s.a / 255;
    s.b = s.b * s.a / 255;
  }
  if (additive) {
    dr = std::min(255u, s.r + dr);
    dg = std::min(255u, s.g + dg);
    db = std::min(255u, s.b + db);
  } else {
    dr = s.r + (255 - s.a) * dr / 255;
    dg = s.g + (255 - s.a) * dg / 255;
    db = s.b + (255 - s.a) * db / 255;
    da = s.a + (255 - s.a) * da / 255;
  }
  return dr << sr | dg << sg | db << sb | (hasAlpha ? da << sa : 0);
}

// Texture coordinates and colours across a triangle: f(x, y) = dx * x + dy * y + c.
struct Linear {
  float dx = 0, dy = 0, c = 0;
  float At(float x, float y) const { return dx * x + dy * y + c; }
};

Linear Solve(const float* x, const float* y, float f0, float f1, float f2) {
  const float det = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
  Linear l;
  l.dx = ((f1 - f0) * (y[2] - y[0]) - (f2 - f0) * (y[1] - y[0])) / det;
  l.dy = ((f2 - f0) * (x[1] - x[0]) - (f1 - f0) * (x[2] - x[0])) / det;
  l.c = f0 - l.dx * x[0] - l.dy * y[0];
  return l;
}

// Where an edge crosses the row whose centres lie at height yc. The end points are taken in one
// order whichever way round a triangle names them, so two triangles sharing the edge split
// its pixels exactly (one takes them, the other leaves them).
bool Cross(float ax, float ay, float bx, float by, float yc, float* x) {
  if (ay > by || (ay == by && ax > bx)) {
    std::swap(ax, bx);
    std::swap(ay, by);
  }
  if (!(yc >= ay && yc < by)) return false;
  *x = ax + (yc - ay) * (bx - ax) / (by - ay);
  return true;
}

int32_t Fixed(float f) {
  return int32_t(std::lround(double(f) * 65536.0));
}

uint32_t Channel(float c) {
  return uint32_t(std::clamp(c + 0.5f, 0.0f, 255.0f));
}

bool Near(float a, float b) {
  return std::fabs(a - b) < 1e-3f;
}

// One row of a triangle: pixels [x0, x1) of `row`, texel coordinates in 16.16 fixed point
// at the first pixel and their steps, and what to do with each texel.
struct Span {
  uint32_t* row;
  int x0, x1;
  int32_t u, w, du, dw;
  const uint8_t* texels;  // null: the colour alone
  int pitch, tw, th;
  int rx0, ry0, rx1, ry1;  // the texels smooth sampling may read
  Rgba mod;
  bool additive;
  uint32_t shiftR, shiftG, shiftB, shiftA, opaque;
  bool hasAlpha;
};

[[gnu::always_inline]] inline void Put(const Span& s, uint32_t* d, Rgba c, const Rgba& mod) {
  if (c.a == 0) return;
  // An opaque pixel at full colour is a copy, not a blend.
  if (c.a == 255 && !s.additive && mod.r == 255 && mod.g == 255 && mod.b == 255 && mod.a == 255)
    *d = c.r << s.shiftR | c.g << s.shiftG | c.b << s.shiftB | s.opaque;
  else
    *d = Mix(*d, c, mod, s.additive, s.shiftR, s.shiftG, s.shiftB, s.shiftA, s.hasAlpha);
}

enum class Sampling { OneToOne, Nearest, Smooth, None };

template <Sampling kSampling>
[[gnu::always_inline]] inline Rgba Sample(const Span& s, int32_t u, int32_t w) {
  if constexpr (kSampling == Sampling::None) {
    return {255, 255, 255, 255};
  } else if constexpr (kSampling == Sampling::Smooth) {
    // Bilinear between the four texels around the point, weights in 1/256.
    const int32_t fx = u - 0x8000, fy = w - 0x8000;
    const int x0 = fx >> 16, y0 = fy >> 16;
    const uint32_t wx = uint32_t(fx >> 8) & 0xff, wy = uint32_t(fy >> 8) & 0xff;
    const int xa0 = std::clamp(x0, s.rx0, s.rx1), xa1 = std::clamp(x0 + 1, s.rx0, s.rx1);
    const int ya0 = std::clamp(y0, s.ry0, s.ry1), ya1 = std::clamp(y0 + 1, s.ry0, s.ry1);
    uint32_t p00, p10, p01, p11;
    std::memcpy(&p00, s.texels + ya0 * s.pitch + xa0 * 4, 4);
    std::memcpy(&p10, s.texels + ya0 * s.pitch + xa1 * 4, 4);
    std::memcpy(&p01, s.texels + ya1 * s.pitch + xa0 * 4, 4);
    std::memcpy(&p11, s.texels + ya1 * s.pitch + xa1 * 4, 4);
    if (p00 == p10 && p00 == p01 && p00 == p11) {  // inside a flat area: no arithmetic
      return {p00 & 0xff, (p00 >> 8) & 0xff, (p00 >> 16) & 0xff, p00 >> 24};
    }
    auto lerp2 = [&](int shift) {
      const uint32_t a = (p00 >> shift) & 0xff, b = (p10 >> shift) & 0xff,
                     c = (p01 >> shift) & 0xff, d = (p11 >> shift) & 0xff;
      const uint32_t upper = a * (256 - wx) + b * wx, lower = c * (256 - wx) + d * wx;
      return (upper * (256 - wy) + lower * wy) >> 16;
    };
    return {lerp2(0), lerp2(8), lerp2(16), lerp2(24)};
  } else {
    const int tx = std::clamp(u >> 16, 0, s.tw - 1), ty = std::clamp(w >> 16, 0, s.th - 1);
    const uint8_t* t = s.texels + ty * s.pitch + tx * 4;
    return {t[0], t[1], t[2], t[3]};
  }
}

template <Sampling kSampling>
void DrawSpan(const Span& s) {
  uint32_t* d = s.row + s.x0;
  if constexpr (kSampling == Sampling::OneToOne) {
    // Texel for texel along the row: a run of the texture's row.
    const int ty = std::clamp(s.w >> 16, 0, s.th - 1);
    int tx = s.u >> 16;
    const uint8_t* line = s.texels + ty * s.pitch;
    const bool plain =
        !s.additive && s.mod.r == 255 && s.mod.g == 255 && s.mod.b == 255 && s.mod.a == 255;
    for (int x = s.x0; x < s.x1; ++x, ++d, ++tx) {
      uint32_t p;
      std::memcpy(&p, line + std::clamp(tx, 0, s.tw - 1) * 4, 4);
      const uint32_t r = p & 0xff, g = (p >> 8) & 0xff, b = (p >> 16) & 0xff, a = p >> 24;
      if (plain && a == 255)
        *d = r << s.shiftR | g << s.shiftG | b << s.shiftB | s.opaque;
      else
        Put(s, d, {r, g, b, a}, s.mod);
    }
  } else {
    int32_t u = s.u, w = s.w;
    for (int x = s.x0; x < s.x1; ++x, ++d, u += s.du, w += s.dw)
      Put(s, d, Sample<kSampling>(s, u, w), s.mod);
  }
}

void DrawRow(const Span& span, Sampling sampling) {
  switch (sampling) {
    case Sampling::OneToOne:
      return DrawSpan<Sampling::OneToOne>(span);
    case Sampling::Nearest:
      return DrawSpan<Sampling::Nearest>(span);
    case Sampling::Smooth:
      return DrawSpan<Sampling::Smooth>(span);
    case Sampling::None:
      return DrawSpan<Sampling::None>(span);
  }
}

}  // namespace

struct SoftwareRaster::Plane {
  Linear u, v, r, g, b, a;
};

bool SoftwareRaster::CopyOpaque(const Texture& texture, const SDL_Rect& source, float x, float y) {
  if (!target_ || scale_.x != 1.0f || scale_.y != 1.0f) return false;
  const float left = offset_.x + x, top = offset_.y + y;
  if (left != std::floor(left) || top != std::floor(top)) return false;
  SDL_Rect dest{int(left), int(top), source.w, source.h};
  const SDL_Rect clip{clipX0_, clipY0_, clipX1_ - clipX0_, clipY1_ - clipY0_};
  SDL_Rect sdlClip;
  SDL_GetClipRect(target_, &sdlClip);
  SDL_SetClipRect(target_, &clip);
  // Every source pixel is opaque, so blending it would give the same pixel: a plain copy.
  SDL_SetSurfaceBlendMode(texture.Pixels(), SDL_BLENDMODE_NONE);
  const bool copied = SDL_BlitSurface(texture.Pixels(), &source, target_, &dest) == 0;
  SDL_SetClipRect(target_, &sdlClip);
  return copied;
}

bool SoftwareRaster::Begin(SDL_Renderer* renderer) {
  target_ = nullptr;
  SDL_Window* window = SDL_RenderGetWindow(renderer);
  SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
  if (!surface || surface->format->BytesPerPixel != 4) return false;
  // Commands SDL still holds (the clear) land first.
  SDL_RenderFlush(renderer);
  SDL_RenderGetScale(renderer, &scale_.x, &scale_.y);
  SDL_Rect viewport;
  SDL_RenderGetViewport(renderer, &viewport);
  offset_ = {viewport.x * scale_.x, viewport.y * scale_.y};
  clipX0_ = std::max(0, int(std::lround(offset_.x)));
  clipY0_ = std::max(0, int(std::lround(offset_.y)));
  clipX1_ = std::min(surface->w, int(std::lround((viewport.x + viewport.w) * scale_.x)));
  clipY1_ = std::min(surface->h, int(std::lround((viewport.y + viewport.h) * scale_.y)));
  const SDL_PixelFormat& f = *surface->format;
  shiftR_ = f.Rshift;
  shiftG_ = f.Gshift;
  shiftB_ = f.Bshift;
  shiftA_ = f.Ashift;
  hasAlpha_ = f.Amask != 0;
  target_ = surface;
  return true;
}

void SoftwareRaster::Quad(const Vertex* q, const Texture* texture, BlendMode blend, bool smooth) {
  if (!target_) return;
  Corner p[4];
  for (int i = 0; i < 4; ++i) p[i] = {q[i].x * scale_.x + offset_.x, q[i].y * scale_.y + offset_.y};
  const Corner first[3] = {p[0], p[1], p[2]};
  const Vertex firstV[3] = {q[0], q[1], q[2]};
  const Corner second[3] = {p[2], p[3], p[0]};
  const Vertex secondV[3] = {q[2], q[3], q[0]};
  Fill(first, firstV, texture, blend, smooth);
  Fill(second, secondV, texture, blend, smooth);
}

void SoftwareRaster::Fill(const Corner* p, const Vertex* v, const Texture* texture, BlendMode blend,
                          bool smooth) {
  const float xs[3] = {p[0].x, p[1].x, p[2].x}, ys[3] = {p[0].y, p[1].y, p[2].y};
  const float det = (xs[1] - xs[0]) * (ys[2] - ys[0]) - (xs[2] - xs[0]) * (ys[1] - ys[0]);
  if (std::fabs(det) < 1e-6f) return;
  const SDL_Surface* src = texture ? texture->Pixels() : nullptr;
  const int tw = src ? src->w : 1, th = src ? src->h : 1;
  Plane pl;
  pl.u = Solve(xs, ys, v[0].u * tw, v[1].u * tw, v[2].u * tw);
  pl.v = Solve(xs, ys, v[0].v * th, v[1].v * th, v[2].v * th);
  const bool uniform = v[0].r == v[1].r && v[0].r == v[2].r && v[0].g == v[1].g &&
                       v[0].g == v[2].g && v[0].b == v[1].b && v[0].b == v[2].b &&
                       v[0].a == v[1].a && v[0].a == v[2].a;
  if (!uniform) {
    pl.r = Solve(xs, ys, v[0].r, v[1].r, v[2].r);
    pl.g = Solve(xs, ys, v[0].g, v[1].g, v[2].g);
    pl.b = Solve(xs, ys, v[0].b, v[1].b, v[2].b);
    pl.a = Solve(xs, ys, v[0].a, v[1].a, v[2].a);
  }
  const Rgba flat{v[0].r, v[0].g, v[0].b, v[0].a};
  if (uniform && flat.a == 0) return;
  // A texture shown texel for texel needs no filtering: smooth sampling of it is exact.
  const bool oneToOne = Near(pl.u.dx, 1) && Near(pl.v.dy, 1) && std::fabs(pl.u.dy) < 1e-4f &&
                        std::fabs(pl.v.dx) < 1e-4f;
  smooth = smooth && src && !oneToOne;
  // Smooth sampling stays inside the quad's own texels, as SDL's rotation of a copied region.
  float u0 = std::min({v[0].u, v[1].u, v[2].u}) * tw, u1 = std::max({v[0].u, v[1].u, v[2].u}) * tw;
  float v0 = std::min({v[0].v, v[1].v, v[2].v}) * th, v1 = std::max({v[0].v, v[1].v, v[2].v}) * th;
  const int rx0 = std::clamp(int(std::lround(u0)), 0, tw - 1);
  const int ry0 = std::clamp(int(std::lround(v0)), 0, th - 1);
  const int rx1 = std::clamp(int(std::lround(u1)) - 1, rx0, tw - 1);
  const int ry1 = std::clamp(int(std::lround(v1)) - 1, ry0, th - 1);

  const bool additive = blend == BlendMode::Additive;
  const float top = std::min({ys[0], ys[1], ys[2]}), bottom = std::max({ys[0], ys[1], ys[2]});
  const int py0 = std::max(clipY0_, int(std::ceil(top - 0.5f)));
  const int py1 = std::min(clipY1_, int(std::ceil(bottom - 0.5f)));
  const auto* texels = src ? static_cast<const uint8_t*>(src->pixels) : nullptr;
  const uint32_t opaque = hasAlpha_ ? 255u << shiftA_ : 0;
  const int pitch = src ? src->pitch : 0;
  const int32_t du = Fixed(pl.u.dx), dw = Fixed(pl.v.dx);
  const Sampling sampling = !src       ? Sampling::None
                            : oneToOne ? Sampling::OneToOne
                            : smooth   ? Sampling::Smooth
                                       : Sampling::Nearest;
  for (int py = py0; py < py1; ++py) {
    const float yc = float(py) + 0.5f;
    float xa = 0, xb = 0;
    int found = 0;
    float cross;
    for (int e = 0; e < 3 && found < 2; ++e) {
      const int f = (e + 1) % 3;
      if (Cross(xs[e], ys[e], xs[f], ys[f], yc, &cross)) (found++ == 0 ? xa : xb) = cross;
    }
    if (found < 2) continue;
    if (xa > xb) std::swap(xa, xb);
    const int px0 = std::max(clipX0_, int(std::ceil(xa - 0.5f)));
    const int px1 = std::min(clipX1_, int(std::ceil(xb - 0.5f)));
    if (px0 >= px1) continue;
    auto* row =
        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target_->pixels) + py * target_->pitch);
    const float xc = float(px0) + 0.5f;
    Span span{row,
              px0,
              px1,
              Fixed(pl.u.At(xc, yc)),
              Fixed(pl.v.At(xc, yc)),
              du,
              dw,
              texels,
              pitch,
              tw,
              th,
              rx0,
              ry0,
              rx1,
              ry1,
              flat,
              additive,
              shiftR_,
              shiftG_,
              shiftB_,
              shiftA_,
              opaque,
              hasAlpha_};
    if (!uniform) {
      // Colours change along the row (trails): one pixel at a time.
      float cr = pl.r.At(xc, yc), cg = pl.g.At(xc, yc), cb = pl.b.At(xc, yc), ca = pl.a.At(xc, yc);
      for (int px = px0; px < px1; ++px) {
        span.x0 = px;
        span.x1 = px + 1;
        span.mod = {Channel(cr), Channel(cg), Channel(cb), Channel(ca)};
        cr += pl.r.dx, cg += pl.g.dx, cb += pl.b.dx, ca += pl.a.dx;
        DrawRow(span, sampling);
        span.u += du;
        span.w += dw;
      }
      continue;
    }
    DrawRow(span, sampling);
  }
}

}  // namespace engine::render_detail
