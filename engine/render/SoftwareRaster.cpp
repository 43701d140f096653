#include "engine/render/SoftwareRaster.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/render/DrawList.h"
#include "engine/render/Simd.h"
#include "engine/render/Texture.h"
#include "engine/time/Time.h"

namespace engine::render_detail {
namespace {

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

uint8_t Channel(float c) {
  return uint8_t(std::clamp(c + 0.5f, 0.0f, 255.0f));
}

bool Near(float a, float b) {
  return std::fabs(a - b) < 1e-3f;
}

const uint32_t* TexelRow(const SDL_Surface& pixels, int y) {
  return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(pixels.pixels) +
                                           y * pixels.pitch);
}

}  // namespace

// Texels of a texture's rectangle [x0, x1] x [y0, y1] (inclusive), addressed in the texture's
// coordinates.
struct SoftwareRaster::TexelView {
  const uint32_t* base = nullptr;  // texel (x0, y0)
  int pitch = 0;                   // texels from one row to the next
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // Per row from y0, the first and last texel not fully clear in that row and the next (first >
  // last: none); null when not worked out.
  const int* first = nullptr;
  const int* last = nullptr;
  int opaqueX0 = 0, opaqueY0 = 0, opaqueX1 = -1, opaqueY1 = -1;  // around every such texel
  const uint32_t& At(int x, int y) const { return base[ptrdiff_t(y - y0) * pitch + (x - x0)]; }
};

namespace {

using TexelView = SoftwareRaster::TexelView;

#if defined(__SSE2__)
// Two texels in 16-bit lanes: `first` in lanes 0-3, `second` in lanes 4-7.
[[gnu::always_inline]] inline __m128i Widen(uint32_t first, uint32_t second) {
  return _mm_unpacklo_epi8(_mm_set_epi32(0, 0, int(second), int(first)), _mm_setzero_si128());
}

// `a` towards `b`, lane by lane, by weights in 1/256 (keep + take = 256).
[[gnu::always_inline]] inline __m128i Mix(__m128i a, __m128i b, __m128i keep, __m128i take) {
  return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, keep), _mm_mullo_epi16(b, take)), 8);
}
#endif

// Between four texels, weights in 1/256 towards the second column (wx) and row (wy).
[[gnu::always_inline]] inline uint32_t Bilinear(uint32_t p00, uint32_t p10, uint32_t p01,
                                                uint32_t p11, uint32_t wx, uint32_t wy) {
  if (p00 == p10 && p00 == p01 && p00 == p11) return p00;  // inside a flat area: no arithmetic
#if defined(__SSE2__)
  // Both columns at once in 16-bit lanes: down the rows, then across.
  const __m128i down = Mix(Widen(p00, p10), Widen(p01, p11), _mm_set1_epi16(short(256 - wy)),
                           _mm_set1_epi16(short(wy)));
  const __m128i across = Mix(down, _mm_srli_si128(down, 8), _mm_set1_epi16(short(256 - wx)),
                             _mm_set1_epi16(short(wx)));
  return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(across, _mm_setzero_si128())));
#else
  auto lerp2 = [&](uint32_t shift) {
    const uint32_t a = (p00 >> shift) & 0xff, b = (p10 >> shift) & 0xff, c = (p01 >> shift) & 0xff,
                   d = (p11 >> shift) & 0xff;
    const uint32_t left = (a * (256 - wy) + c * wy) >> 8, right = (b * (256 - wy) + d * wy) >> 8;
    return (left * (256 - wx) + right * wx) >> 8;
  };
  return lerp2(0) | lerp2(8) << 8 | lerp2(16) << 16 | lerp2(24) << 24;
#endif
}

// Between two texels, the weight of the second in 1/256.
[[gnu::always_inline]] inline uint32_t Lerp(uint32_t a, uint32_t b, uint32_t w) {
  if (a == b || w == 0) return a;
#if defined(__SSE2__)
  const __m128i sum =
      Mix(Widen(a, 0), Widen(b, 0), _mm_set1_epi16(short(256 - w)), _mm_set1_epi16(short(w)));
  return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(sum, sum)));
#else
  auto channel = [&](uint32_t shift) {
    return ((((a >> shift) & 0xff) * (256 - w) + ((b >> shift) & 0xff) * w) >> 8) << shift;
  };
  return channel(0) | channel(8) | channel(16) | channel(24);
#endif
}

// Row `upper` towards row `lower` by wy / 256, n texels.
void LerpRows(const uint32_t* upper, const uint32_t* lower, int n, uint32_t wy, uint32_t* out) {
  int i = 0;
  if (const kernels::RowLoops* loops = ActiveLoops()) i = loops->lerpRows(upper, lower, n, wy, out);
  for (; i < n; ++i) out[i] = Lerp(upper[i], lower[i], wy);
}

// One row of a triangle: pixels [x0, x1) of the target row, texel coordinates in 16.16 fixed
// point at the first pixel and their steps.
struct Span {
  int x0, x1;
  int32_t u, w, du, dw;
  const TexelView* view;   // null: the colour alone
  int rx0, ry0, rx1, ry1;  // the texels smooth sampling may read
};

enum class Sampling { OneToOne, Nearest, Smooth, None };

template <Sampling kSampling, bool kClamp = true>
uint32_t Sample(const Span& s, int32_t u, int32_t w) {
  const TexelView& t = *s.view;
  if constexpr (kSampling == Sampling::Smooth) {
    const int32_t fx = u - 0x8000, fy = w - 0x8000;
    const int x0 = fx >> 16, y0 = fy >> 16;
    const uint32_t wx = uint32_t(fx >> 8) & 0xff, wy = uint32_t(fy >> 8) & 0xff;
    if constexpr (!kClamp) {
      const uint32_t* upper = &t.At(x0, y0);
      const uint32_t* lower = upper + t.pitch;
      return Bilinear(upper[0], upper[1], lower[0], lower[1], wx, wy);
    }
    const int xa0 = std::clamp(x0, s.rx0, s.rx1), xa1 = std::clamp(x0 + 1, s.rx0, s.rx1);
    const int ya0 = std::clamp(y0, s.ry0, s.ry1), ya1 = std::clamp(y0 + 1, s.ry0, s.ry1);
    return Bilinear(t.At(xa0, ya0), t.At(xa1, ya0), t.At(xa0, ya1), t.At(xa1, ya1), wx, wy);
  } else {
    return t.At(std::clamp(u >> 16, t.x0, t.x1), std::clamp(w >> 16, t.y0, t.y1));
  }
}

template <Sampling kSampling, bool kClamp = true>
void Gather(const Span& s, uint32_t* out) {
  int32_t u = s.u, w = s.w;
  for (int x = s.x0; x < s.x1; ++x, u += s.du, w += s.dw)
    *out++ = Sample<kSampling, kClamp>(s, u, w);
}

// Whether the smooth sample at pixel k of a span has all four of its texels inside the quad's own.
bool InsideAt(const Span& s, int k) {
  const int x = (int32_t(s.u + int64_t(s.du) * k) - 0x8000) >> 16;
  const int y = (int32_t(s.w + int64_t(s.dw) * k) - 0x8000) >> 16;
  return x >= s.rx0 && x + 1 <= s.rx1 && y >= s.ry0 && y + 1 <= s.ry1;
}

// How many of `count` pixels of a span, from pixel `from` a step of `dir` (1 or -1) at a time,
// have smooth samples that read only fully clear texels (clamped as Sample clamps them), and so
// leave the target as it is. The texel coordinates step as Gather steps them.
int ClearPixels(const Span& s, int from, int dir, int count) {
  const TexelView& t = *s.view;
  int32_t u = int32_t(uint32_t(s.u) + uint32_t(s.du) * uint32_t(from)) - 0x8000;
  int32_t w = int32_t(uint32_t(s.w) + uint32_t(s.dw) * uint32_t(from)) - 0x8000;
  const int32_t du = dir * s.du, dw = dir * s.dw;
  int k = 0;
  for (; k < count; ++k, u += du, w += dw) {
    const int x = u >> 16;
    // The extents of the sample's row and the next, together.
    const int r = std::clamp(w >> 16, s.ry0, s.ry1) - t.y0;
    if (std::clamp(x + 1, s.rx0, s.rx1) >= t.first[r] && std::clamp(x, s.rx0, s.rx1) <= t.last[r])
      break;
  }
  return k;
}

int64_t FloorDiv(int64_t n, int64_t d) {  // d > 0
  return n >= 0 ? n / d : -((-n + d - 1) / d);
}

// Narrows the pixels [*k0, *k1) to those whose coordinate a + k * d lies in [lo, hi).
void Within(int64_t a, int64_t d, int64_t lo, int64_t hi, int* k0, int* k1) {
  int64_t from = *k0, to = *k1;
  if (d == 0) {
    if (a < lo || a >= hi) to = from;
  } else if (d > 0) {
    from = std::max(from, -FloorDiv(a - lo, d));
    to = std::min(to, -FloorDiv(a - hi, d));
  } else {
    from = std::max(from, FloorDiv(a - hi, -d) + 1);
    to = std::min(to, FloorDiv(a - lo, -d) + 1);
  }
  from = std::clamp(from, int64_t(*k0), int64_t(*k1));
  *k0 = int(from);
  *k1 = int(std::clamp(to, from, int64_t(*k1)));
}

// The pixels [k0, k1) of an n-pixel span whose smooth samples may read a texel that is not
// fully clear: outside them every sample reads clear texels only. A side of the picture's
// opaque rectangle bounds them only where the quad's own texels reach past it (a sample is
// clamped to those).
void MayShow(const Span& s, int n, int* k0, int* k1) {
  const TexelView& t = *s.view;
  constexpr int64_t kOne = 65536, kFar = int64_t(1) << 50;
  *k0 = 0, *k1 = n;
  // A sample reads texel columns x and x + 1, x the whole part of the coordinate less half.
  const int64_t left = s.rx0 < t.opaqueX0 ? (t.opaqueX0 - 1) * kOne : -kFar;
  const int64_t right = s.rx1 > t.opaqueX1 ? (t.opaqueX1 + 1) * kOne : kFar;
  const int64_t top = s.ry0 < t.opaqueY0 ? (t.opaqueY0 - 1) * kOne : -kFar;
  const int64_t bottom = s.ry1 > t.opaqueY1 ? (t.opaqueY1 + 1) * kOne : kFar;
  Within(int64_t(s.u) - 0x8000, s.du, left, right, k0, k1);
  Within(int64_t(s.w) - 0x8000, s.dw, top, bottom, k0, k1);
}

// Pixels [k0, k1) of a span.
Span Part(const Span& s, int k0, int k1) {
  Span part = s;
  part.x0 = s.x0 + k0;
  part.x1 = s.x0 + k1;
  part.u = int32_t(s.u + int64_t(s.du) * k0);
  part.w = int32_t(s.w + int64_t(s.dw) * k0);
  return part;
}

// Smooth samples of a span. The texel coordinates are affine along it, so the samples with all
// four texels inside the quad's own form one run; only the pixels before and after it (near the
// quad's edges) need their texel reads clamped.
void GatherSmooth(const Span& s, uint32_t* out) {
  const int n = s.x1 - s.x0;
  int a = 0, b = n;
  while (a < b && !InsideAt(s, a)) ++a;
  while (b > a && !InsideAt(s, b - 1)) --b;
  Gather<Sampling::Smooth>(Part(s, 0, a), out);
  int done = 0;
  if (const kernels::RowLoops* loops = ActiveLoops()) {
    const TexelView& t = *s.view;
    const Span run = Part(s, a, b);
    done = loops->smoothRow({t.base, t.pitch, t.x0, t.y0, run.u, run.w, run.du, run.dw}, b - a,
                            out + a);
  }
  Gather<Sampling::Smooth, false>(Part(s, a + done, b), out + a + done);
  Gather<Sampling::Smooth>(Part(s, b, n), out + b);
}

// The texels of a span, laid out one per target pixel: straight from the texture's row when it
// is shown texel for texel, otherwise sampled into `scratch`.
const uint32_t* SpanTexels(const Span& s, Sampling sampling, uint32_t* scratch) {
  const int n = s.x1 - s.x0;
  switch (sampling) {
    case Sampling::None:
      std::fill(scratch, scratch + n, Texel::Pack(255, 255, 255, 255));
      return scratch;
    case Sampling::OneToOne: {
      const TexelView& t = *s.view;
      const int tx = s.u >> 16;
      if (tx >= t.x0 && tx + n - 1 <= t.x1) return &t.At(tx, std::clamp(s.w >> 16, t.y0, t.y1));
      Gather<Sampling::Nearest>(s, scratch);
      return scratch;
    }
    case Sampling::Nearest:
      Gather<Sampling::Nearest>(s, scratch);
      return scratch;
    case Sampling::Smooth:
      GatherSmooth(s, scratch);
      return scratch;
  }
  return scratch;
}

// Whether a quad's edges run aslant on the screen (a turned sprite, particle or trail piece).
bool Aslant(const Vertex* q) {
  for (int i = 0; i < 4; ++i) {
    const Vertex &a = q[i], &b = q[(i + 1) % 4];
    if (std::fabs(a.x - b.x) > 0.01f && std::fabs(a.y - b.y) > 0.01f) return true;
  }
  return false;
}

}  // namespace

struct SoftwareRaster::Plane {
  Linear u, v, r, g, b, a;
};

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
  layout_ = {f.Rshift, f.Gshift, f.Bshift, f.Ashift, f.Amask != 0};
  if (texels_.size() < size_t(surface->w)) texels_.resize(size_t(surface->w));
  // Copies up to twice the output's pixels: every picture of a busy frame, a few times over.
  Scaled().BeginFrame(Time::FrameCount(), scale_, 2 * size_t(surface->w) * size_t(surface->h));
  target_ = surface;
  return true;
}

ScaledPictures& SoftwareRaster::Scaled() {
  static ScaledPictures pictures;
  return pictures;
}

int64_t SoftwareRaster::TakeFilled() {
  const int64_t filled = filled_;
  filled_ = 0;
  return filled;
}

uint32_t* SoftwareRaster::TargetRow(int y) const {
  return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target_->pixels) + y * target_->pitch);
}

namespace {

// Sample points of `count` target pixels spread over `size` texels from `start`: centre on
// centre, as SDL's linear stretch places them, clamped to the texels of the rectangle.
void Spread(std::vector<int>& first, std::vector<int>& second, std::vector<int>& weight, int start,
            int size, int count, bool mirror) {
  first.resize(size_t(count));
  second.resize(size_t(count));
  weight.resize(size_t(count));
  const int last = start + size - 1;
  for (int i = 0; i < count; ++i) {
    const int k = mirror ? count - 1 - i : i;
    if (size == count) {
      first[size_t(i)] = second[size_t(i)] = start + k;
      weight[size_t(i)] = 0;
      continue;
    }
    const int64_t at = (int64_t(2 * k + 1) * size * 65536) / (2 * int64_t(count)) - 32768;
    const int whole = int(at >> 16);
    first[size_t(i)] = std::clamp(start + whole, start, last);
    second[size_t(i)] = std::clamp(start + whole + 1, start, last);
    weight[size_t(i)] = int((at >> 8) & 0xff);
  }
}

// A small region whose texels are all one (larger ones are not worth the look).
bool Solid(const SDL_Surface& pixels, const SDL_Rect& r) {
  constexpr int kLargest = 64 * 64;
  if (r.w * r.h > kLargest) return false;
  const uint32_t texel = TexelRow(pixels, r.y)[r.x];
  for (int y = r.y; y < r.y + r.h; ++y) {
    const uint32_t* row = TexelRow(pixels, y) + r.x;
    if (std::any_of(row, row + r.w, [texel](uint32_t t) { return t != texel; })) return false;
  }
  return true;
}

}  // namespace

void SoftwareRaster::StretchRow(const SDL_Surface& pixels, int from, int count, int rowA, int rowB,
                                int wy, uint32_t* out) {
  const int* first = columns_.first.data() + from;
  const int* second = columns_.second.data() + from;
  const int* weight = columns_.weight.data() + from;
  // Down the rows once for the texels this part of the row reads, then across.
  const int lo = std::min(first[0], first[count - 1]);
  const int hi = std::max(second[0], second[count - 1]);
  const uint32_t* line = TexelRow(pixels, rowA) + lo;
  if (wy != 0) {
    if (between_.size() < size_t(hi - lo + 1)) between_.resize(size_t(hi - lo + 1));
    LerpRows(line, TexelRow(pixels, rowB) + lo, hi - lo + 1, uint32_t(wy), between_.data());
    line = between_.data();
  }
  int i = 0;
#if defined(__SSE2__)
  // Two pixels at a time, each with its own weight: the arithmetic of Lerp, lane for lane.
  const __m128i whole = _mm_set1_epi16(256);
  for (; ActiveSimd() != Simd::Scalar && i + 2 <= count; i += 2) {
    const short w0 = short(weight[i]), w1 = short(weight[i + 1]);
    const __m128i take = _mm_set_epi16(w1, w1, w1, w1, w0, w0, w0, w0);
    const __m128i sum = Mix(Widen(line[first[i] - lo], line[first[i + 1] - lo]),
                            Widen(line[second[i] - lo], line[second[i + 1] - lo]),
                            _mm_sub_epi16(whole, take), take);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i),
                     _mm_packus_epi16(sum, _mm_setzero_si128()));
  }
#endif
  for (; i < count; ++i)
    out[i] = Lerp(line[first[i] - lo], line[second[i] - lo], uint32_t(weight[i]));
}

bool SoftwareRaster::Rect(const Texture& texture, const SDL_Rect& source, const SDL_FRect& dest,
                          bool mirrorX, bool mirrorY, const Vertex& colour, BlendMode blend) {
  if (!target_) return false;
  const SDL_Surface& pixels = *texture.Pixels();
  const SDL_Rect bounds{0, 0, pixels.w, pixels.h};
  SDL_Rect part;
  if (!SDL_IntersectRect(&source, &bounds, &part)) return true;
  int x0, y0, w, h;
  if (scale_.x == 1.0f && scale_.y == 1.0f) {
    // SDL keeps the source inside the texture and cuts corner and size to whole pixels the same
    // way, except that here a hair under a whole pixel (float transforms) counts as that pixel,
    // so that such a picture is still copied texel for texel, not shrunk by one.
    auto cut = [](float v) { return int(v + (v < 0 ? -1e-3f : 1e-3f)); };
    x0 = cut(offset_.x + dest.x), y0 = cut(offset_.y + dest.y);
    w = cut(dest.w), h = cut(dest.h);
  } else {
    // Scaled, each edge takes the pixels whose centres it covers, as a filled quad does, so
    // pieces that meet in design pixels (a nine-slice's) meet on the output without a seam.
    auto edge = [](float v) { return int(std::ceil(v - 0.5f - 1e-3f)); };
    x0 = edge(offset_.x + dest.x * scale_.x), y0 = edge(offset_.y + dest.y * scale_.y);
    w = edge(offset_.x + (dest.x + dest.w) * scale_.x) - x0;
    h = edge(offset_.y + (dest.y + dest.h) * scale_.y) - y0;
  }
  const int left = std::max(x0, clipX0_), right = std::min(x0 + w, clipX1_);
  const int top = std::max(y0, clipY0_), bottom = std::min(y0 + h, clipY1_);
  if (left >= right || top >= bottom) return true;
  const Blender blender(layout_, colour.r, colour.g, colour.b, colour.a,
                        blend == BlendMode::Additive);
  if (blender.Invisible()) return true;
  filled_ += int64_t(right - left) * (bottom - top);
  const int n = right - left;
  if (Solid(pixels, part)) {  // a plain colour stretched (a panel's middle, a dimming veil)
    const uint32_t texel = TexelRow(pixels, part.y)[part.x];
    for (int y = top; y < bottom; ++y) blender.Fill(TargetRow(y) + left, texel, n);
    return true;
  }
  // Texel for texel along the rows: the texture's own rows, where no row is blended either.
  const bool direct = w == part.w && !mirrorX;
  const bool stretched = !direct || h != part.h;
  const ScaledPictures::Key key{texture.Stamp(), part.x, part.y, part.w, part.h, w, h,
                                mirrorX,         mirrorY};
  bool worthMaking = false;
  const uint32_t* scaled = stretched ? Scaled().Find(key, &worthMaking) : nullptr;
  if (!scaled) {
    if (stretched)
      Spread(columns_.first, columns_.second, columns_.weight, part.x, part.w, w, mirrorX);
    Spread(rows_.first, rows_.second, rows_.weight, part.y, part.h, h, mirrorY);
  }
  if (worthMaking) scaled = Prescale(pixels, key);
  for (int y = top; y < bottom; ++y) {
    const size_t j = size_t(y - y0);
    const uint32_t* texels = texels_.data();
    if (scaled) {
      texels = scaled + j * size_t(w) + size_t(left - x0);
    } else {
      const int rowA = rows_.first[j], rowB = rows_.second[j], wy = rows_.weight[j];
      if (direct && wy == 0)
        texels = TexelRow(pixels, rowA) + part.x + (left - x0);
      else
        StretchRow(pixels, left - x0, n, rowA, rowB, wy, texels_.data());
    }
    blender.Row(TargetRow(y) + left, texels, n);
  }
  return true;
}

// The whole stretched picture, row by row as Rect would stretch it (the same texels exactly),
// into a copy kept for later frames. The columns and rows are spread already.
const uint32_t* SoftwareRaster::Prescale(const SDL_Surface& pixels,
                                         const ScaledPictures::Key& key) {
  uint32_t* copy = Scaled().Make(key);
  if (!copy) return nullptr;
  for (int j = 0; j < key.height; ++j)
    StretchRow(pixels, 0, key.width, rows_.first[size_t(j)], rows_.second[size_t(j)],
               rows_.weight[size_t(j)], copy + size_t(j) * size_t(key.width));
  return copy;
}

void SoftwareRaster::Quad(const Vertex* q, const Texture* texture, BlendMode blend, bool smooth) {
  if (!target_) return;
  Corner p[4];
  for (int i = 0; i < 4; ++i) p[i] = {q[i].x * scale_.x + offset_.x, q[i].y * scale_.y + offset_.y};
  TexelView view;
  if (texture) view = Aslant(q) ? Compact(*texture, q, p) : Whole(*texture);
  const Corner first[3] = {p[0], p[1], p[2]};
  const Vertex firstV[3] = {q[0], q[1], q[2]};
  const Corner second[3] = {p[2], p[3], p[0]};
  const Vertex secondV[3] = {q[2], q[3], q[0]};
  Fill(first, firstV, texture, texture ? &view : nullptr, blend, smooth);
  Fill(second, secondV, texture, texture ? &view : nullptr, blend, smooth);
}

SoftwareRaster::TexelView SoftwareRaster::Whole(const Texture& texture) {
  const SDL_Surface& pixels = *texture.Pixels();
  return {TexelRow(pixels, 0), pixels.pitch / 4, 0, 0, pixels.w - 1, pixels.h - 1};
}

// A turned quad's row crosses many rows of its texture, each a page's width away from the next:
// sampled in place, nearly every texel is a cache (and often a page-table) miss. Its texels are
// copied side by side first, which costs a fraction of the fill, unless the quad covers far
// fewer pixels than it has texels (drawn small), when the copy would cost more than it saves.
SoftwareRaster::TexelView SoftwareRaster::Compact(const Texture& texture, const Vertex* q,
                                                  const Corner* p) {
  const SDL_Surface& pixels = *texture.Pixels();
  float u0 = q[0].u, u1 = q[0].u, v0 = q[0].v, v1 = q[0].v;
  for (int i = 1; i < 4; ++i) {
    u0 = std::min(u0, q[i].u), u1 = std::max(u1, q[i].u);
    v0 = std::min(v0, q[i].v), v1 = std::max(v1, q[i].v);
  }
  TexelView view;
  view.x0 = std::clamp(int(std::floor(u0 * float(pixels.w))), 0, pixels.w - 1);
  view.x1 = std::clamp(int(std::ceil(u1 * float(pixels.w))) - 1, view.x0, pixels.w - 1);
  view.y0 = std::clamp(int(std::floor(v0 * float(pixels.h))), 0, pixels.h - 1);
  view.y1 = std::clamp(int(std::ceil(v1 * float(pixels.h))) - 1, view.y0, pixels.h - 1);
  view.pitch = view.x1 - view.x0 + 1;
  const size_t size = size_t(view.pitch) * size_t(view.y1 - view.y0 + 1);
  double twiceArea = 0;
  for (int i = 0; i < 4; ++i)
    twiceArea += double(p[i].x) * p[(i + 1) % 4].y - double(p[(i + 1) % 4].x) * p[i].y;
  if (std::fabs(twiceArea) < double(size)) return Whole(texture);
  if (compact_.size() < size) compact_.resize(size);
  const size_t rows = size_t(view.y1 - view.y0 + 1);
  if (clearFirst_.size() < rows) clearFirst_.resize(rows), clearLast_.resize(rows);
  for (int y = view.y0; y <= view.y1; ++y) {
    const uint32_t* row = TexelRow(pixels, y) + view.x0;
    std::copy_n(row, view.pitch, compact_.data() + size_t(y - view.y0) * size_t(view.pitch));
    // Where the row's clear margins end, for the spans that cross only those.
    int first = 0, last = view.pitch - 1;
    while (first < view.pitch && Texel::Alpha(row[first]) == 0) ++first;
    while (last >= first && Texel::Alpha(row[last]) == 0) --last;
    clearFirst_[size_t(y - view.y0)] = view.x0 + first;
    clearLast_[size_t(y - view.y0)] = view.x0 + last;
  }
  view.opaqueX0 = view.x1 + 1, view.opaqueX1 = view.x0 - 1;
  for (size_t r = 0; r < rows; ++r) {
    if (clearFirst_[r] > clearLast_[r]) continue;
    view.opaqueX0 = std::min(view.opaqueX0, clearFirst_[r]);
    view.opaqueX1 = std::max(view.opaqueX1, clearLast_[r]);
    if (view.opaqueY1 < view.opaqueY0) view.opaqueY0 = view.y0 + int(r);
    view.opaqueY1 = view.y0 + int(r);
  }
  // A smooth sample reads two rows: each row's extents widened to take in the next's.
  for (size_t r = 0; r + 1 < rows; ++r) {
    clearFirst_[r] = std::min(clearFirst_[r], clearFirst_[r + 1]);
    clearLast_[r] = std::max(clearLast_[r], clearLast_[r + 1]);
  }
  view.base = compact_.data();
  view.first = clearFirst_.data();
  view.last = clearLast_.data();
  return view;
}

void SoftwareRaster::Fill(const Corner* p, const Vertex* v, const Texture* texture,
                          const TexelView* view, BlendMode blend, bool smooth) {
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
  const bool additive = blend == BlendMode::Additive;
  const Blender flat(layout_, v[0].r, v[0].g, v[0].b, v[0].a, additive);
  if (uniform && flat.Invisible()) return;
  // A texture shown texel for texel needs no filtering: smooth sampling of it is exact.
  const bool oneToOne = Near(pl.u.dx, 1) && Near(pl.v.dy, 1) && std::fabs(pl.u.dy) < 1e-4f &&
                        std::fabs(pl.v.dx) < 1e-4f;
  smooth = smooth && src && !oneToOne;
  // Smooth sampling stays inside the quad's own texels, as SDL's rotation of a copied region.
  float u0 = std::min({v[0].u, v[1].u, v[2].u}) * tw, u1 = std::max({v[0].u, v[1].u, v[2].u}) * tw;
  float v0 = std::min({v[0].v, v[1].v, v[2].v}) * th, v1 = std::max({v[0].v, v[1].v, v[2].v}) * th;
  const TexelView all{nullptr, 0, 0, 0, tw - 1, th - 1};
  const TexelView& held = view ? *view : all;
  const int rx0 = std::clamp(int(std::lround(u0)), held.x0, held.x1);
  const int ry0 = std::clamp(int(std::lround(v0)), held.y0, held.y1);
  const int rx1 = std::clamp(int(std::lround(u1)) - 1, rx0, held.x1);
  const int ry1 = std::clamp(int(std::lround(v1)) - 1, ry0, held.y1);

  const float top = std::min({ys[0], ys[1], ys[2]}), bottom = std::max({ys[0], ys[1], ys[2]});
  const int py0 = std::max(clipY0_, int(std::ceil(top - 0.5f)));
  const int py1 = std::min(clipY1_, int(std::ceil(bottom - 0.5f)));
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
    int px0 = std::max(clipX0_, int(std::ceil(xa - 0.5f)));
    int px1 = std::min(clipX1_, int(std::ceil(xb - 0.5f)));
    if (px0 >= px1) continue;
    filled_ += px1 - px0;
    if (uniform && sampling == Sampling::None) {  // one colour: a fill
      flat.Fill(TargetRow(py) + px0, Texel::Pack(255, 255, 255, 255), px1 - px0);
      continue;
    }
    float xc = float(px0) + 0.5f;
    Span span{px0, px1, Fixed(pl.u.At(xc, yc)), Fixed(pl.v.At(xc, yc)), du, dw, view, rx0, ry0,
              rx1, ry1};
    if (sampling == Sampling::Smooth && view->first) {
      // A turned picture's clear corners: pixels at either end that read only clear texels.
      int k0, k1;
      MayShow(span, px1 - px0, &k0, &k1);
      k0 += ClearPixels(span, k0, 1, k1 - k0);
      if (k0 == k1) continue;
      k1 -= ClearPixels(span, k1 - 1, -1, k1 - k0);
      span = Part(span, k0, k1);
      px0 = span.x0, px1 = span.x1, xc = float(px0) + 0.5f;
    }
    uint32_t* row = TargetRow(py) + px0;
    const uint32_t* texels = SpanTexels(span, sampling, texels_.data());
    if (uniform) {
      flat.Row(row, texels, px1 - px0);
      continue;
    }
    // Colours change along the row (trails): one pixel at a time.
    float cr = pl.r.At(xc, yc), cg = pl.g.At(xc, yc), cb = pl.b.At(xc, yc), ca = pl.a.At(xc, yc);
    for (int i = 0; i < px1 - px0; ++i) {
      const Blender blender(layout_, Channel(cr), Channel(cg), Channel(cb), Channel(ca), additive);
      row[i] = blender.One(row[i], texels[i]);
      cr += pl.r.dx, cg += pl.g.dx, cb += pl.b.dx, ca += pl.a.dx;
    }
  }
}

}  // namespace engine::render_detail
