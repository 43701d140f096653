#include "engine/render/Blender.h"

#include <algorithm>

#include "engine/render/Simd.h"

namespace engine::render_detail {
namespace {

// x / 255 cut, as SDL divides, exact for every product of two bytes and for sums of two such
// products that stay within 255 * 255.
constexpr uint32_t Div255(uint32_t x) {
  return (x + 1 + (x >> 8)) >> 8;
}

}  // namespace

Blender::Blender(const PixelLayout& layout, uint8_t r, uint8_t g, uint8_t b, uint8_t a,
                 bool additive)
    : layout_(layout),
      mr_(r),
      mg_(g),
      mb_(b),
      ma_(a),
      additive_(additive),
      modulate_(r != 255 || g != 255 || b != 255 || a != 255) {
  const bool redBlue =
      (layout.shiftR == 0 && layout.shiftB == 16) || (layout.shiftR == 16 && layout.shiftB == 0);
  lanes_ =
      Texel::kLittle && layout.shiftG == 8 && redBlue && (!layout.hasAlpha || layout.shiftA == 24);
  const bool swap = layout.shiftR == 16;
  lanesParams_.hasAlpha = layout.hasAlpha;
  lanesParams_.swap = swap;
  lanesParams_.mod[0] = short(swap ? b : r);
  lanesParams_.mod[1] = short(g);
  lanesParams_.mod[2] = short(swap ? r : b);
  lanesParams_.mod[3] = short(a);
  // The alpha lane of the source: "blend" takes the target's alpha towards opaque, "add"
  // leaves it as it is.
  lanesParams_.alphaLane = short(layout.hasAlpha && !additive ? 255 : 0);
}

uint32_t Blender::One(uint32_t d, uint32_t t) const {
  uint32_t sr = Texel::Red(t), sg = Texel::Green(t), sb = Texel::Blue(t), sa = Texel::Alpha(t);
  if (sa == 0) return d;
  if (modulate_) {
    sr = Div255(sr * mr_);
    sg = Div255(sg * mg_);
    sb = Div255(sb * mb_);
    sa = Div255(sa * ma_);
  }
  const PixelLayout& f = layout_;
  uint32_t dr = (d >> f.shiftR) & 0xff, dg = (d >> f.shiftG) & 0xff, db = (d >> f.shiftB) & 0xff,
           da = f.hasAlpha ? (d >> f.shiftA) & 0xff : 0;
  if (additive_) {
    dr = std::min(255u, dr + Div255(sr * sa));
    dg = std::min(255u, dg + Div255(sg * sa));
    db = std::min(255u, db + Div255(sb * sa));
  } else {
    dr = Div255(sr * sa + dr * (255 - sa));
    dg = Div255(sg * sa + dg * (255 - sa));
    db = Div255(sb * sa + db * (255 - sa));
    da = Div255(255 * sa + da * (255 - sa));
  }
  return dr << f.shiftR | dg << f.shiftG | db << f.shiftB | (f.hasAlpha ? da << f.shiftA : 0);
}

void Blender::Row(uint32_t* target, const uint32_t* texels, int n) const {
  int i = 0;
  if (const kernels::RowLoops* loops = lanes_ ? ActiveLoops() : nullptr)
    i = loops->blend[modulate_][additive_](lanesParams_, target, texels, n);
  for (; i < n; ++i) target[i] = One(target[i], texels[i]);
}

// The colour's share of "blend" (or its gain under "add"), in the target's lanes, as the row
// loop works it out for each texel.
kernels::FillParams Blender::FillOf(uint32_t texel) const {
  using Mode = kernels::FillParams::Mode;
  const bool swap = layout_.shiftR == 16;
  uint32_t lane[3] = {swap ? Texel::Blue(texel) : Texel::Red(texel), Texel::Green(texel),
                      swap ? Texel::Red(texel) : Texel::Blue(texel)};
  uint32_t alpha = Texel::Alpha(texel);
  if (modulate_) {
    const uint32_t mod[3] = {swap ? mb_ : mr_, mg_, swap ? mr_ : mb_};
    for (int c = 0; c < 3; ++c) lane[c] = Div255(lane[c] * mod[c]);
    alpha = Div255(alpha * ma_);
  }
  kernels::FillParams p;
  p.mask = layout_.hasAlpha ? ~0u : 0x00ffffffu;
  const uint32_t alphaLane = layout_.hasAlpha && !additive_ ? 255 : 0;
  if (additive_) {
    p.mode = Mode::Add;
    for (int c = 0; c < 3; ++c) p.add |= Div255(lane[c] * alpha) << (8 * c);
  } else if (alpha == 255) {
    p.mode = Mode::Solid;
    p.solid = lane[0] | lane[1] << 8 | lane[2] << 16 | alphaLane << 24;
  } else {
    for (int c = 0; c < 3; ++c) p.term[c] = short(lane[c] * alpha);
    p.term[3] = short(alphaLane * alpha);
    p.keep = short(255 - alpha);
  }
  return p;
}

void Blender::Fill(uint32_t* target, uint32_t texel, int n) const {
  if (Texel::Alpha(texel) == 0) return;  // as Row leaves such texels' pixels
  int i = 0;
  if (const kernels::RowLoops* loops = lanes_ ? ActiveLoops() : nullptr) {
    i = loops->fill(FillOf(texel), target, n);
  }
  for (; i < n; ++i) target[i] = One(target[i], texel);
}

}  // namespace engine::render_detail
