/*
 * Mixes a row of 32-bit RGBA texels into a target row, by alpha blending or by adding, with an
 * optional colour multiplier. The constructor decides once whether the target layout suits the
 * vector path. Row then lets Quads take groups of four pixels and One finish the rest, or has One
 * do the whole row. Both paths truncate the same way when dividing by 255, so a pixel's colour
 * does not depend on which one handled it.
 */
#include "engine/render/Blender.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::render_detail {
namespace {

// x / 255 cut, as SDL divides, exact for every product of two bytes and for sums of two such
// products that stay within 255 * 255.
constexpr uint32_t Div255(uint32_t x) {
  // For example, 254 gives 255 >> 8 = 0, 255 gives 256 >> 8 = 1, and 65025 gives 65280 >> 8 = 255.
  return (x + 1 + (x >> 8)) >> 8;
}

#if defined(__SSE2__)
__m128i Div255(__m128i x) {
  // The largest sum, 65025 + 254 + 1 = 65280, still fits an unsigned 16-bit lane.
  const __m128i sum = _mm_add_epi16(x, _mm_srli_epi16(x, 8));
  return _mm_srli_epi16(_mm_add_epi16(sum, _mm_set1_epi16(1)), 8);
}

// Red and blue trade places in each of four RGBA32 texels (for targets laid out B, G, R, X).
__m128i SwapRedBlue(__m128i s) {
  const __m128i keep = _mm_set1_epi32(int(0xff00ff00u)), low = _mm_set1_epi32(0xff);
  return _mm_or_si128(_mm_and_si128(s, keep),
                      _mm_or_si128(_mm_and_si128(_mm_srli_epi32(s, 16), low),
                                   _mm_slli_epi32(_mm_and_si128(s, low), 16)));
}
#endif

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
  // Quads works on whole bytes in the texel's own order, so green must sit at bit 8, any alpha at
  // bit 24, and red and blue at most trade places. Other layouts go through One.
  lanes_ =
      Texel::kLittle && layout.shiftG == 8 && redBlue && (!layout.hasAlpha || layout.shiftA == 24);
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
    // Source 200 at alpha 128 over target 100 gives (25600 + 12700) / 255, cut to 150.
    dr = Div255(sr * sa + dr * (255 - sa));
    dg = Div255(sg * sa + dg * (255 - sa));
    db = Div255(sb * sa + db * (255 - sa));
    da = Div255(255 * sa + da * (255 - sa));
  }
  return dr << f.shiftR | dg << f.shiftG | db << f.shiftB | (f.hasAlpha ? da << f.shiftA : 0);
}

#if defined(__SSE2__)
template <bool kModulate, bool kAdditive>
int Blender::Quads(uint32_t* target, const uint32_t* texels, int n) const {
  const __m128i zero = _mm_setzero_si128(), k255 = _mm_set1_epi16(255);
  const __m128i alphaBits = _mm_set1_epi32(int(0xff000000u));
  // A target without alpha keeps that byte clear, as SDL's blitters leave it.
  const __m128i keep = _mm_set1_epi32(layout_.hasAlpha ? -1 : 0x00ffffff);
  const bool swap = layout_.shiftR == 16;
  // The texels get red and blue swapped before mixing, so their multipliers trade places too.
  const short c0 = short(swap ? mb_ : mr_), c1 = short(mg_), c2 = short(swap ? mr_ : mb_),
              ca = short(ma_);
  const __m128i mod = _mm_set_epi16(ca, c2, c1, c0, ca, c2, c1, c0);
  const __m128i colourLanes = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
  // The alpha lane of the source: "blend" takes the target's alpha towards opaque, "add"
  // leaves it as it is.
  const short lane = layout_.hasAlpha && !kAdditive ? 255 : 0;
  const __m128i alphaLane = _mm_set_epi16(lane, 0, 0, 0, lane, 0, 0, 0);
  // Two pixels in 16-bit lanes.
  auto mix = [&](__m128i s, __m128i d) {
    if constexpr (kModulate) s = Div255(_mm_mullo_epi16(s, mod));
    // Copies each pixel's alpha into all four of its lanes. This comes after modulation, so the
    // scaled alpha counts, and before the next line overwrites the alpha lane.
    const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)),
                                          _MM_SHUFFLE(3, 3, 3, 3));
    s = _mm_or_si128(_mm_and_si128(s, colourLanes), alphaLane);
    // Sums can reach 510 here; the saturating pack at the end of the loop clamps them to 255, as
    // std::min does in One.
    if constexpr (kAdditive) return _mm_add_epi16(d, Div255(_mm_mullo_epi16(s, a)));
    // The two weights add up to 255, so the sum stays within 65025 and cannot overflow its lane.
    return Div255(_mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, _mm_sub_epi16(k255, a))));
  };
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels + i));
    const __m128i alpha = _mm_and_si128(s, alphaBits);
    // Skips the group only if all four source alphas are zero, leaving the target untouched.
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == 0xffff) continue;
    if (swap) s = SwapRedBlue(s);
    auto* out = reinterpret_cast<__m128i*>(target + i);
    if (!kModulate && !kAdditive &&
        _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, alphaBits)) == 0xffff) {
      _mm_storeu_si128(out, _mm_and_si128(s, keep));  // opaque: a copy
      continue;
    }
    const __m128i d = _mm_loadu_si128(out);
    const __m128i lo = mix(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
    const __m128i hi = mix(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
    _mm_storeu_si128(out, _mm_and_si128(_mm_packus_epi16(lo, hi), keep));
  }
  return i;
}
#endif

void Blender::Row(uint32_t* target, const uint32_t* texels, int n) const {
  int i = 0;
#if defined(__SSE2__)
  if (lanes_) {
    if (additive_)
      i = modulate_ ? Quads<true, true>(target, texels, n) : Quads<false, true>(target, texels, n);
    else
      i = modulate_ ? Quads<true, false>(target, texels, n)
                    : Quads<false, false>(target, texels, n);
  }
#endif
  // Starts where Quads stopped: with n = 10 it returns 8, leaving pixels 8 and 9. Without the
  // vector path i is still 0.
  for (; i < n; ++i) target[i] = One(target[i], texels[i]);
}

}  // namespace engine::render_detail
