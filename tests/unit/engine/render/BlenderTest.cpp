// The software renderer's row blender against SDL's blend equations, in the target layouts
// SDL's surfaces come in: every channel within one step of SDL's truncating arithmetic, and the
// four-pixel path giving exactly what one pixel at a time gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/render/Blender.h"

namespace {

using engine::render_detail::Blender;
using engine::render_detail::PixelLayout;
using engine::render_detail::Texel;

struct Colour {
  uint32_t r, g, b, a;
};

// SDL's blitters: the texel modulated by the colour, then "blend" or "add", each product
// divided by 255 and cut.
Colour Sdl(Colour s, Colour d, Colour mod, bool additive) {
  s = {s.r * mod.r / 255, s.g * mod.g / 255, s.b * mod.b / 255, s.a * mod.a / 255};
  auto channel = [&](uint32_t sc, uint32_t dc) {
    return additive ? std::min(255u, dc + sc * s.a / 255) : sc * s.a / 255 + (255 - s.a) * dc / 255;
  };
  return {channel(s.r, d.r), channel(s.g, d.g), channel(s.b, d.b),
          additive ? d.a : s.a + (255 - s.a) * d.a / 255};
}

uint32_t Pixel(const PixelLayout& f, Colour c) {
  return c.r << f.shiftR | c.g << f.shiftG | c.b << f.shiftB | (f.hasAlpha ? c.a << f.shiftA : 0);
}

Colour Channels(const PixelLayout& f, uint32_t p) {
  return {(p >> f.shiftR) & 0xff, (p >> f.shiftG) & 0xff, (p >> f.shiftB) & 0xff,
          f.hasAlpha ? (p >> f.shiftA) & 0xff : 0};
}

TEST(Blender, FollowsSdlsBlendEquationsWithinOneStepInEveryLayout) {
  const PixelLayout layouts[] = {
      {16, 8, 0, 24, false},  // XRGB8888: the dummy and X11 window surfaces
      {16, 8, 0, 24, true},   // ARGB8888
      {0, 8, 16, 24, false},  // XBGR8888
      {24, 16, 8, 0, true},   // RGBA8888: one pixel at a time
  };
  const Colour colours[] = {
      {255, 255, 255, 255}, {255, 255, 255, 128}, {200, 100, 50, 255}, {255, 0, 128, 17}};
  const uint32_t values[] = {0, 1, 77, 128, 200, 254, 255};
  std::vector<Colour> sources, targets;
  for (uint32_t v : values)
    for (uint32_t a : values) {
      sources.push_back({v, 255 - v, (v * 7) % 256, a});
      targets.push_back({(v * 3) % 256, v, 255 - v, a});
    }
  for (const PixelLayout& layout : layouts)
    for (const Colour& mod : colours)
      for (bool additive : {false, true}) {
        std::vector<uint32_t> texels, before;
        for (const Colour& s : sources)
          for (const Colour& d : targets) {
            texels.push_back(Texel::Pack(s.r, s.g, s.b, s.a));
            before.push_back(Pixel(layout, d));
          }
        const Blender blender(layout, uint8_t(mod.r), uint8_t(mod.g), uint8_t(mod.b),
                              uint8_t(mod.a), additive);
        std::vector<uint32_t> after = before;
        blender.Row(after.data(), texels.data(), int(after.size()));  // not a multiple of four
        int wrong = 0;
        for (size_t i = 0; i < after.size(); ++i) {
          const Colour s = sources[i / targets.size()], d = targets[i % targets.size()];
          const Colour want = Sdl(s, Channels(layout, before[i]), mod, additive);
          const Colour got = Channels(layout, after[i]);
          auto step = [](uint32_t x, uint32_t y) { return std::abs(int(x) - int(y)) <= 1; };
          const bool near = step(got.r, want.r) && step(got.g, want.g) && step(got.b, want.b) &&
                            (!layout.hasAlpha || step(got.a, want.a));
          if ((!near || after[i] != blender.One(before[i], texels[i])) && wrong++ == 0)
            ADD_FAILURE() << "layout R at " << layout.shiftR << ", alpha " << layout.hasAlpha
                          << ", colour " << mod.r << "," << mod.g << "," << mod.b << "," << mod.a
                          << (additive ? " add" : " blend") << ": texel " << s.r << "," << s.g
                          << "," << s.b << "," << s.a << " over " << d.r << "," << d.g << "," << d.b
                          << "," << d.a << " gives " << got.r << "," << got.g << "," << got.b << ","
                          << got.a << ", SDL " << want.r << "," << want.g << "," << want.b << ","
                          << want.a;
        }
        EXPECT_EQ(wrong, 0);
      }
}

}  // namespace
