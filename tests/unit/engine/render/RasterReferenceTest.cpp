// The software raster against a plain reference: every output pixel worked out on its own,
// its samples always clamped to the picture's texels, blended one pixel at a time by the blend
// equations, with none of the raster's shortcuts (texture rows read in place, one-colour fills,
// pre-scaled copies, unclamped runs, copied texels of turned quads, vector loops). Over a table
// of upright, stretched, shrunk, mirrored, turned, tinted and clipped pictures in both blend
// modes, at several output scales, and at each vector width the processor has: upright pictures
// give the reference's pixels exactly, turned ones within a step (the raster steps its texel
// coordinates along a row in fixed point), and every width gives the same pixels as the others.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/render/DrawList.h"
#include "engine/render/Simd.h"
#include "engine/render/SoftwareRaster.h"
#include "engine/render/Texture.h"
#include "engine/time/Time.h"
#include "tests/support/Harness.h"

namespace {

using engine::BlendMode;
using engine::Texture;
using engine::Vertex;
using engine::render_detail::Simd;
using engine::render_detail::SoftwareRaster;

constexpr int kDesignW = 160, kDesignH = 120;

struct Rgb {
  int r, g, b;
};

// A picture of 40 x 30 texels whose neighbours differ sharply (so a sample reading the wrong
// texel shows), with clear, half-clear and opaque texels, a one-colour block (the raster
// fills such regions instead of sampling them), and clear margins of uneven width with a clear
// row (the raster skips a turned picture's clear ends of a row).
std::shared_ptr<Texture> TestPicture() {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 40, 30, 32, SDL_PIXELFORMAT_RGBA32);
  auto* p = static_cast<uint8_t*>(s->pixels);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      uint8_t* t = p + y * s->pitch + x * 4;
      const bool block = x >= 30 && y >= 20;
      t[0] = block ? 30 : uint8_t((x * 53 + y * 7) % 256);
      t[1] = block ? 200 : uint8_t((x * 11 + y * 71) % 256);
      t[2] = block ? 90 : uint8_t((x * y * 13 + 40) % 256);
      const int alphas[] = {255, 255, 0, 128, 255, 200, 17, 255};
      const bool margin =
          y == 0 || y == 7 || y == 29 || x == 39 || x < 1 + y % 4 || (y < 20 && x > 36 + y % 3);
      t[3] = block ? 160 : margin ? 0 : uint8_t(alphas[(x + 3 * y) % 8]);
    }
  return Texture::FromSurface(s, "reference test picture");
}

// The target's pixels before each draw: a pattern, so that blending shows.
uint32_t Background(const SDL_PixelFormat* f, int x, int y) {
  return SDL_MapRGB(f, uint8_t(x * 5), uint8_t(y * 3), uint8_t((x + y) * 2));
}

class Reference {
 public:
  Reference(const SDL_Surface& texture, const SDL_PixelFormat* target)
      : tex_(texture), format_(target) {}

  // SDL's blend equations on one pixel: the texel modulated by the colour, then "blend" (the
  // two products summed, then divided) or "add".
  uint32_t Blend(uint32_t pixel, Rgb s, int sa, const Vertex& c, BlendMode mode) const {
    if (sa == 0) return pixel;
    s = {s.r * c.r / 255, s.g * c.g / 255, s.b * c.b / 255};
    sa = sa * c.a / 255;
    Uint8 dr, dg, db;
    SDL_GetRGB(pixel, format_, &dr, &dg, &db);
    auto mix = [&](int sc, int dc) {
      return mode == BlendMode::Additive ? std::min(255, dc + sc * sa / 255)
                                         : (sc * sa + dc * (255 - sa)) / 255;
    };
    return SDL_MapRGB(format_, uint8_t(mix(s.r, dr)), uint8_t(mix(s.g, dg)), uint8_t(mix(s.b, db)));
  }

  // Between the texels (x0, y0) and (x1, y1): down the rows by wy / 256, then across by wx.
  void Sample(int x0, int x1, int y0, int y1, int wx, int wy, Rgb* rgb, int* alpha) const {
    int out[4];
    for (int c = 0; c < 4; ++c) {
      const int left = (At(x0, y0, c) * (256 - wy) + At(x0, y1, c) * wy) >> 8;
      const int right = (At(x1, y0, c) * (256 - wy) + At(x1, y1, c) * wy) >> 8;
      out[c] = (left * (256 - wx) + right * wx) >> 8;
    }
    *rgb = {out[0], out[1], out[2]};
    *alpha = out[3];
  }

 private:
  int At(int x, int y, int channel) const {
    return static_cast<const uint8_t*>(tex_.pixels)[y * tex_.pitch + x * 4 + channel];
  }
  const SDL_Surface& tex_;
  const SDL_PixelFormat* format_;
};

// Where target pixel i of `count` samples `size` texels from `start`: centre on centre, both
// texels clamped to the rectangle's own.
struct Tap {
  int first, second, weight;
};
Tap Spread(int start, int size, int count, int i, bool mirror) {
  const int k = mirror ? count - 1 - i : i;
  if (size == count) return {start + k, start + k, 0};
  const int64_t at = (int64_t(2 * k + 1) * size * 65536) / (2 * int64_t(count)) - 32768;
  const int whole = int(at >> 16), last = start + size - 1;
  return {std::clamp(start + whole, start, last), std::clamp(start + whole + 1, start, last),
          int((at >> 8) & 0xff)};
}

struct RectCase {
  const char* what;
  SDL_Rect source;
  SDL_FRect dest;  // design pixels
  bool mirrorX = false, mirrorY = false;
  Vertex colour{};
  BlendMode blend = BlendMode::Alpha;
};

// An upright picture as the raster places it: unscaled, corner and size cut to whole pixels (a
// hair under one counting as one); scaled, each edge on the pixel centres it covers.
void ReferenceRect(const RectCase& c, const Texture& texture, float scale, SDL_Surface* target) {
  const SDL_Surface& tex = *texture.Pixels();
  SDL_Rect part;
  const SDL_Rect bounds{0, 0, tex.w, tex.h};
  if (!SDL_IntersectRect(&c.source, &bounds, &part)) return;
  int x0, y0, w, h;
  if (scale == 1) {
    auto cut = [](float v) { return int(v + (v < 0 ? -1e-3f : 1e-3f)); };
    x0 = cut(c.dest.x), y0 = cut(c.dest.y), w = cut(c.dest.w), h = cut(c.dest.h);
  } else {
    auto edge = [](float v) { return int(std::ceil(v - 0.5f - 1e-3f)); };
    x0 = edge(c.dest.x * scale), y0 = edge(c.dest.y * scale);
    w = edge((c.dest.x + c.dest.w) * scale) - x0, h = edge((c.dest.y + c.dest.h) * scale) - y0;
  }
  const Reference ref(tex, target->format);
  for (int y = std::max(0, y0); y < std::min(target->h, y0 + h); ++y)
    for (int x = std::max(0, x0); x < std::min(target->w, x0 + w); ++x) {
      const Tap col = Spread(part.x, part.w, w, x - x0, c.mirrorX);
      const Tap row = Spread(part.y, part.h, h, y - y0, c.mirrorY);
      Rgb rgb;
      int alpha;
      ref.Sample(col.first, col.second, row.first, row.second, col.weight, row.weight, &rgb,
                 &alpha);
      auto* pixel =
          reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target->pixels) + y * target->pitch) +
          x;
      *pixel = ref.Blend(*pixel, rgb, alpha, c.colour, c.blend);
    }
}

struct QuadCase {
  const char* what;
  Vertex corners[4];  // design pixels, texture coordinates 0..1
  BlendMode blend = BlendMode::Alpha;
  bool textured = true;
};

// A quad sampled smoothly at each pixel centre it covers (or its colour alone), the samples
// clamped to the quad's own texels.
void ReferenceQuad(const QuadCase& c, const Texture& texture, float scale, SDL_Surface* target) {
  const SDL_Surface& tex = *texture.Pixels();
  const Reference ref(tex, target->format);
  double px[4], py[4], umin = 1, umax = 0, vmin = 1, vmax = 0;
  for (int i = 0; i < 4; ++i) {
    px[i] = c.corners[i].x * scale, py[i] = c.corners[i].y * scale;
    umin = std::min(umin, double(c.corners[i].u)), umax = std::max(umax, double(c.corners[i].u));
    vmin = std::min(vmin, double(c.corners[i].v)), vmax = std::max(vmax, double(c.corners[i].v));
  }
  const int rx0 = std::clamp(int(std::lround(umin * tex.w)), 0, tex.w - 1);
  const int rx1 = std::clamp(int(std::lround(umax * tex.w)) - 1, rx0, tex.w - 1);
  const int ry0 = std::clamp(int(std::lround(vmin * tex.h)), 0, tex.h - 1);
  const int ry1 = std::clamp(int(std::lround(vmax * tex.h)) - 1, ry0, tex.h - 1);
  const int triangles[2][3] = {{0, 1, 2}, {2, 3, 0}};
  for (int y = 0; y < target->h; ++y)
    for (int x = 0; x < target->w; ++x) {
      const double cx = x + 0.5, cy = y + 0.5;
      for (const auto& t : triangles) {
        const int a = t[0], b = t[1], d = t[2];
        const double det = (px[b] - px[a]) * (py[d] - py[a]) - (px[d] - px[a]) * (py[b] - py[a]);
        const double l1 = ((cx - px[a]) * (py[d] - py[a]) - (px[d] - px[a]) * (cy - py[a])) / det;
        const double l2 = ((px[b] - px[a]) * (cy - py[a]) - (cx - px[a]) * (py[b] - py[a])) / det;
        if (l1 < 0 || l2 < 0 || l1 + l2 > 1) continue;
        auto at = [&](auto field) {
          return field(c.corners[a]) + (field(c.corners[b]) - field(c.corners[a])) * l1 +
                 (field(c.corners[d]) - field(c.corners[a])) * l2;
        };
        Rgb rgb{255, 255, 255};
        int alpha = 255;
        if (c.textured) {
          const double u = at([](const Vertex& p) { return double(p.u); }) * tex.w - 0.5;
          const double v = at([](const Vertex& p) { return double(p.v); }) * tex.h - 0.5;
          const int ux = int(std::floor(u)), vy = int(std::floor(v));
          ref.Sample(std::clamp(ux, rx0, rx1), std::clamp(ux + 1, rx0, rx1),
                     std::clamp(vy, ry0, ry1), std::clamp(vy + 1, ry0, ry1),
                     int((u - ux) * 256) & 0xff, int((v - vy) * 256) & 0xff, &rgb, &alpha);
        }
        auto* pixel =
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target->pixels) + y * target->pitch) +
            x;
        *pixel = ref.Blend(*pixel, rgb, alpha, c.corners[0], c.blend);
        break;
      }
    }
}

class RasterReference : public ::testing::TestWithParam<float> {
 protected:
  void SetUp() override {
    engine::AppConfig config;
    config.designWidth = kDesignW;
    config.designHeight = kDesignH;
    config.width = int(kDesignW * GetParam());
    config.height = int(kDesignH * GetParam());
    app_ = testing_support::StartHeadless(std::move(config));
    target_ = SDL_GetWindowSurface(app_->Window());
    ASSERT_NE(target_, nullptr);
    picture_ = TestPicture();
    ASSERT_NE(picture_, nullptr);
  }
  void TearDown() override { engine::render_detail::UseSimd(widest_); }

  void Clear(SDL_Surface* s) const {
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->w; ++x)
        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x] =
            Background(s->format, x, y);
  }
  std::vector<uint32_t> Pixels(const SDL_Surface* s) const {
    std::vector<uint32_t> out;
    for (int y = 0; y < s->h; ++y) {
      const auto* row =
          reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
      for (int x = 0; x < s->w; ++x) out.push_back(row[x] & 0x00ffffff);
    }
    return out;
  }
  // The raster's picture of one draw, in a frame of its own (a picture drawn at one size in two
  // frames running is pre-scaled from then on: the third draw lays the kept copy).
  template <class Draw>
  std::vector<uint32_t> Raster(Draw&& draw) {
    Clear(target_);
    engine::Time::Advance(1.0 / 15);
    EXPECT_TRUE(raster_.Begin(app_->Renderer()));
    draw(raster_);
    return Pixels(target_);
  }
  template <class Draw>
  std::vector<uint32_t> Expected(Draw&& draw) {
    SDL_Surface* copy =
        SDL_CreateRGBSurfaceWithFormat(0, target_->w, target_->h, 32, target_->format->format);
    Clear(copy);
    draw(copy);
    std::vector<uint32_t> pixels = Pixels(copy);
    SDL_FreeSurface(copy);
    return pixels;
  }
  // Pixels further than `tolerance` from the expected picture in any channel.
  static int Differing(const std::vector<uint32_t>& got, const std::vector<uint32_t>& want,
                       int tolerance) {
    int differing = 0;
    for (size_t i = 0; i < got.size(); ++i)
      for (int shift : {0, 8, 16})
        if (std::abs(int((got[i] >> shift) & 0xff) - int((want[i] >> shift) & 0xff)) > tolerance) {
          ++differing;
          break;
        }
    return differing;
  }
  static std::vector<Simd> Widths() {
    std::vector<Simd> widths;
    for (Simd s : {Simd::Scalar, Simd::Sse2, Simd::Avx2})
      if (engine::render_detail::SimdAvailable(s)) widths.push_back(s);
    return widths;
  }
  static const char* Name(Simd s) {
    return s == Simd::Scalar ? "scalar" : s == Simd::Sse2 ? "SSE2" : "AVX2";
  }

  std::unique_ptr<engine::Application> app_;
  SDL_Surface* target_ = nullptr;
  std::shared_ptr<Texture> picture_;
  SoftwareRaster raster_;
  const Simd widest_ = engine::render_detail::ActiveSimd();
};

Vertex Tint(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  Vertex v;
  v.r = r, v.g = g, v.b = b, v.a = a;
  return v;
}

TEST_P(RasterReference, UprightPicturesGiveTheReferencesPixelsAtEveryWidth) {
  const RectCase cases[] = {
      {"texel for texel", {0, 0, 40, 30}, {10, 10, 40, 30}},
      {"a part of the picture, stretched", {5, 4, 20, 12}, {60, 8, 67, 41}},
      {"shrunk", {0, 0, 40, 30}, {20, 60, 23, 17}},
      {"mirrored both ways", {2, 3, 30, 20}, {90, 50, 45, 33}, true, true},
      {"mirrored across, one to one", {0, 0, 40, 30}, {100, 10, 40, 30}, true, false},
      {"tinted and half clear",
       {0, 0, 40, 30},
       {40, 40, 70, 50},
       false,
       false,
       Tint(250, 120, 30, 128)},
      {"added",
       {0, 0, 40, 30},
       {30, 20, 61, 44},
       false,
       false,
       Tint(255, 255, 255, 255),
       BlendMode::Additive},
      {"added, tinted",
       {3, 3, 25, 20},
       {0, 70, 90, 45},
       false,
       true,
       Tint(90, 200, 255, 200),
       BlendMode::Additive},
      {"one colour stretched over most of the screen", {31, 21, 8, 8}, {-5, -3, 170, 130}},
      {"one colour, tinted", {31, 21, 8, 8}, {12, 34, 97, 51}, false, false, Tint(255, 0, 0, 90)},
      {"hanging off every edge", {0, 0, 40, 30}, {-20.6f, -11.3f, 200.9f, 142.2f}},
      {"fractional corner", {0, 0, 40, 30}, {33.49f, 17.51f, 40, 30}},
      {"source reaching past the picture", {30, 20, 20, 20}, {120, 80, 30, 30}},
  };
  for (const RectCase& c : cases) {
    const std::vector<uint32_t> want =
        Expected([&](SDL_Surface* s) { ReferenceRect(c, *picture_, GetParam(), s); });
    ASSERT_GT(Differing(want, Expected([](SDL_Surface*) {}), 0), 0) << c.what << " draws nothing";
    std::vector<uint32_t> first;
    for (Simd width : Widths()) {
      ASSERT_TRUE(engine::render_detail::UseSimd(width));
      for (int frame = 0; frame < 3; ++frame) {
        const std::vector<uint32_t> got = Raster([&](SoftwareRaster& r) {
          r.Rect(*picture_, c.source, c.dest, c.mirrorX, c.mirrorY, c.colour, c.blend);
        });
        EXPECT_EQ(Differing(got, want, 0), 0)
            << c.what << ", " << Name(width) << ", frame " << frame;
        if (first.empty()) first = got;
        EXPECT_EQ(got, first) << c.what << ", " << Name(width) << ", frame " << frame;
      }
    }
  }
}

Vertex Corner(float x, float y, float u, float v, Vertex colour = {}) {
  colour.x = x, colour.y = y, colour.u = u, colour.v = v;
  return colour;
}

// A picture's part (u0, v0)-(u1, v1) turned by `degrees` about (cx, cy), `w` x `h` pixels.
QuadCase Turned(const char* what, float cx, float cy, float w, float h, float degrees,
                Vertex colour = {}, BlendMode blend = BlendMode::Alpha, float u0 = 0, float v0 = 0,
                float u1 = 1, float v1 = 1) {
  const float a = degrees * 3.14159265f / 180, c = std::cos(a), s = std::sin(a);
  auto at = [&](float dx, float dy, float u, float v) {
    return Corner(cx + dx * c - dy * s, cy + dx * s + dy * c, u, v, colour);
  };
  return {what,
          {at(-w / 2, -h / 2, u0, v0), at(w / 2, -h / 2, u1, v0), at(w / 2, h / 2, u1, v1),
           at(-w / 2, h / 2, u0, v1)},
          blend};
}

TEST_P(RasterReference, TurnedPicturesAndColourFillsGiveTheReferencesPixelsAtEveryWidth) {
  QuadCase colour =
      Turned("one colour, turned", 70.3f, 60.7f, 50.2f, 30.1f, 17, Tint(40, 90, 250, 150));
  colour.textured = false;
  const QuadCase cases[] = {
      Turned("turned a little", 50.3f, 40.2f, 60.4f, 45.1f, 12),
      Turned("turned a lot and shrunk", 110.2f, 70.6f, 25.3f, 19.1f, 133),
      Turned("a part, turned and tinted", 80.1f, 60.3f, 70.2f, 52.4f, -31, Tint(255, 128, 40, 180),
             BlendMode::Alpha, 0.1f, 0.2f, 0.6f, 0.7f),
      Turned("added, turned", 60.2f, 50.1f, 80.3f, 60.2f, 71, Tint(255, 255, 255, 220),
             BlendMode::Additive),
      Turned("hanging off the screen", 10.4f, 110.3f, 90.1f, 60.2f, 40),
      Turned("a small part, turned and magnified", 75.4f, 55.2f, 110.3f, 85.6f, -8,
             Tint(255, 255, 255, 255), BlendMode::Alpha, 0.25f, 0.3f, 0.55f, 0.6f),
      colour,
  };
  for (const QuadCase& c : cases) {
    const std::vector<uint32_t> want =
        Expected([&](SDL_Surface* s) { ReferenceQuad(c, *picture_, GetParam(), s); });
    ASSERT_GT(Differing(want, Expected([](SDL_Surface*) {}), 0), 0) << c.what << " draws nothing";
    std::vector<uint32_t> first;
    for (Simd width : Widths()) {
      ASSERT_TRUE(engine::render_detail::UseSimd(width));
      const std::vector<uint32_t> got = Raster([&](SoftwareRaster& r) {
        r.Quad(c.corners, c.textured ? picture_.get() : nullptr, c.blend, true);
      });
      // Coverage and colour are exact; the samples step along a row in fixed point, where the
      // reference works each out afresh, so a weight may sit one 256th away.
      EXPECT_EQ(Differing(got, want, c.textured ? 2 : 0), 0) << c.what << ", " << Name(width);
      if (first.empty()) first = got;
      EXPECT_EQ(got, first) << c.what << ", " << Name(width);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Scales, RasterReference, ::testing::Values(1.0f, 0.5f, 0.75f, 1.5f),
                         [](const auto& scale) {
                           return "x" + std::to_string(int(scale.param * 100));
                         });

}  // namespace
