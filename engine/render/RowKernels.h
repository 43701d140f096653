#pragma once
// Internal: the software renderer's row loops, written once over a vector width. `V` is a set
// of lane operations on 128-bit (SSE2, four pixels) or 256-bit (AVX2, eight pixels) integers;
// the AVX2 instantiation lives in a file of its own built for AVX2 (RowKernelsAvx2.cpp) and is
// chosen at run time (Simd.h). Every operation used works within 128-bit halves, so both widths
// give the same pixels. Each loop returns how many leading pixels it did; the caller finishes
// the rest one pixel at a time. Include only where the vector types are known (<emmintrin.h>
// or <immintrin.h>), and only in files whose every function is internal: the AVX2 file's
// inline functions must not stand in for the baseline's.
#include <cstddef>
#include <cstdint>

namespace engine::render_detail::kernels {

// How a row of texels meets the target (Blender's colour and layout, in lane order).
struct BlendParams {
  bool hasAlpha = false;                // the target keeps an alpha byte
  bool swap = false;                    // red and blue trade places (targets laid out B, G, R)
  short mod[4] = {255, 255, 255, 255};  // the colour, in the target's channel order
  short alphaLane = 0;  // the source's alpha lane: 255 ("blend" into a target with alpha) or 0
};

// One colour laid over a run: precomputed from the colour and the target's layout.
struct FillParams {
  uint32_t solid = 0;   // the result when the colour is opaque ("blend"), in the target's layout
  short term[4] = {};   // "blend": the colour's share, times 255, in 16-bit lanes
  short keep = 0;       // "blend": 255 - alpha, the target's share
  uint32_t add = 0;     // "add": what each channel gains (saturating), in the target's layout
  uint32_t mask = ~0u;  // bits the target keeps (no alpha byte: it stays clear)
  enum class Mode { Solid, Blend, Add } mode = Mode::Blend;
};

template <class V>
[[gnu::always_inline]] inline typename V::T Div255(typename V::T x) {
  const typename V::T sum = V::Add16(x, V::Srli16(x, 8));
  return V::Srli16(V::Add16(sum, V::Set16(1)), 8);
}

// `a` towards `b`, lane by lane, by weights in 1/256 (keep + take = 256): a product of a byte
// and a weight fits 16 bits, and so does their sum.
template <class V>
[[gnu::always_inline]] inline typename V::T Mix(typename V::T a, typename V::T b,
                                                typename V::T keep, typename V::T take) {
  return V::Srli16(V::Add16(V::Mul16(a, keep), V::Mul16(b, take)), 8);
}

// Red and blue trade places in each texel (for targets laid out B, G, R, X).
template <class V>
[[gnu::always_inline]] inline typename V::T SwapRedBlue(typename V::T s) {
  const typename V::T keep = V::Set32(int(0xff00ff00u)), low = V::Set32(0xff);
  return V::Or(V::And(s, keep),
               V::Or(V::And(V::Srli32(s, 16), low), V::Slli32(V::And(s, low), 16)));
}

template <class V, bool kModulate, bool kAdditive>
int BlendRow(const BlendParams& p, uint32_t* target, const uint32_t* texels, int n) {
  using T = typename V::T;
  const T zero = V::Zero(), k255 = V::Set16(255);
  const T alphaBits = V::Set32(int(0xff000000u));
  const T keep = V::Set32(p.hasAlpha ? -1 : 0x00ffffff);
  const T mod = V::Set16x4(p.mod[0], p.mod[1], p.mod[2], p.mod[3]);
  const T colourLanes = V::Set16x4(-1, -1, -1, 0);
  const T alphaLane = V::Set16x4(0, 0, 0, p.alphaLane);
  // Pixels in 16-bit lanes.
  auto mix = [&](T s, T d) {
    if constexpr (kModulate) s = Div255<V>(V::Mul16(s, mod));
    const T a = V::BroadcastAlpha(s);
    s = V::Or(V::And(s, colourLanes), alphaLane);
    if constexpr (kAdditive) return V::Add16(d, Div255<V>(V::Mul16(s, a)));
    return Div255<V>(V::Add16(V::Mul16(s, a), V::Mul16(d, V::Sub16(k255, a))));
  };
  int i = 0;
  for (; i + V::kPixels <= n; i += V::kPixels) {
    T s = V::Load(texels + i);
    const T alpha = V::And(s, alphaBits);
    if (V::All32(V::Eq32(alpha, zero))) continue;
    if (p.swap) s = SwapRedBlue<V>(s);
    if (!kModulate && !kAdditive && V::All32(V::Eq32(alpha, alphaBits))) {
      V::Store(target + i, V::And(s, keep));  // opaque: a copy
      continue;
    }
    const T d = V::Load(target + i);
    const T lo = mix(V::UnpackLo8(s, zero), V::UnpackLo8(d, zero));
    const T hi = mix(V::UnpackHi8(s, zero), V::UnpackHi8(d, zero));
    V::Store(target + i, V::And(V::PackUs16(lo, hi), keep));
  }
  return i;
}

template <class V>
int FillRow(const FillParams& p, uint32_t* target, int n) {
  using T = typename V::T;
  int i = 0;
  switch (p.mode) {
    case FillParams::Mode::Solid: {
      const T solid = V::Set32(int(p.solid));
      for (; i + V::kPixels <= n; i += V::kPixels) V::Store(target + i, solid);
      break;
    }
    case FillParams::Mode::Add: {
      const T add = V::Set32(int(p.add)), mask = V::Set32(int(p.mask));
      for (; i + V::kPixels <= n; i += V::kPixels)
        V::Store(target + i, V::And(V::AddSat8(V::Load(target + i), add), mask));
      break;
    }
    case FillParams::Mode::Blend: {
      const T zero = V::Zero(), mask = V::Set32(int(p.mask)), share = V::Set16(p.keep);
      const T term = V::Set16x4(p.term[0], p.term[1], p.term[2], p.term[3]);
      for (; i + V::kPixels <= n; i += V::kPixels) {
        const T d = V::Load(target + i);
        const T lo = Div255<V>(V::Add16(V::Mul16(V::UnpackLo8(d, zero), share), term));
        const T hi = Div255<V>(V::Add16(V::Mul16(V::UnpackHi8(d, zero), share), term));
        V::Store(target + i, V::And(V::PackUs16(lo, hi), mask));
      }
      break;
    }
  }
  return i;
}

// Row `upper` towards row `lower` by wy / 256, lane by lane, into out.
template <class V>
int LerpRows(const uint32_t* upper, const uint32_t* lower, int n, uint32_t wy, uint32_t* out) {
  using T = typename V::T;
  const T zero = V::Zero(), keep = V::Set16(short(256 - wy)), take = V::Set16(short(wy));
  int i = 0;
  for (; i + V::kPixels <= n; i += V::kPixels) {
    const T a = V::Load(upper + i), b = V::Load(lower + i);
    const T lo = Mix<V>(V::UnpackLo8(a, zero), V::UnpackLo8(b, zero), keep, take);
    const T hi = Mix<V>(V::UnpackHi8(a, zero), V::UnpackHi8(b, zero), keep, take);
    V::Store(out + i, V::PackUs16(lo, hi));
  }
  return i;
}

// Where a turned picture's row of smooth samples reads: texel (x, y) of the picture is
// texels[(y - y0) * pitch + (x - x0)]; texel coordinates of the first pixel's centre in 16.16
// fixed point, and their steps from one pixel to the next.
struct SmoothParams {
  const uint32_t* texels = nullptr;
  int pitch = 0, x0 = 0, y0 = 0;
  int32_t u = 0, w = 0, du = 0, dw = 0;
};

// A weight in the low 16 bits of each 32-bit lane, copied to the high 16 bits as well.
template <class V>
[[gnu::always_inline]] inline typename V::T Both16(typename V::T w) {
  return V::Or(w, V::Slli32(w, 16));
}

// Bilinear samples of n pixels along a row whose every sample has all four of its texels inside
// the picture's (no clamping), into out: the one-pixel sampler's arithmetic (down the rows, then
// across, in 16-bit lanes), lane for lane. The four texels of a pixel are two pairs side by side
// (one row, the next), read as two 64-bit loads. A step takes V::kPixels pixels in two groups:
// in each 128-bit half, group 0 holds the half's pixels 0 and 1, group 1 its pixels 2 and 3, so
// that every shuffle stays within a half and the final pack puts the pixels back in order.
template <class V>
int SmoothRow(const SmoothParams& p, int n, uint32_t* out) {
  using T = typename V::T;
  constexpr int kHalves = V::kPixels / 4;
  const T zero = V::Zero(), whole = V::Set16(256), low = V::Set32(0xff);
  const int32_t step = int32_t(uint32_t(p.du) * uint32_t(V::kPixels));
  const int32_t stepW = int32_t(uint32_t(p.dw) * uint32_t(V::kPixels));
  // Sample points half a texel back: the texel before them and the weight of the next.
  T fx = V::Add32(V::Set32(p.u - 0x8000), V::Ramp32(p.du));
  T fy = V::Add32(V::Set32(p.w - 0x8000), V::Ramp32(p.dw));
  int i = 0;
  for (; i + V::kPixels <= n; i += V::kPixels) {
    const uint32_t* at[V::kPixels];
    for (int k = 0; k < V::kPixels; ++k) {
      const int32_t x = int32_t(p.u - 0x8000 + uint32_t(p.du) * uint32_t(i + k)) >> 16;
      const int32_t y = int32_t(p.w - 0x8000 + uint32_t(p.dw) * uint32_t(i + k)) >> 16;
      at[k] = p.texels + ptrdiff_t(y - p.y0) * p.pitch + (x - p.x0);
    }
    const T wx = V::And(V::Srli32(fx, 8), low), wy = V::And(V::Srli32(fy, 8), low);
    T sampled[2];
    for (int g = 0; g < 2; ++g) {
      const uint32_t* upper[2 * kHalves];
      const uint32_t* lower[2 * kHalves];
      for (int h = 0; h < kHalves; ++h)
        for (int s = 0; s < 2; ++s) {
          upper[2 * h + s] = at[4 * h + 2 * g + s];
          lower[2 * h + s] = at[4 * h + 2 * g + s] + p.pitch;
        }
      const T a = V::Pairs(upper), b = V::Pairs(lower);
      // This group's weights, one 32-bit lane per pixel: [w0, w0, w1, w1] in each half.
      const T across = Both16<V>(g == 0 ? V::UnpackLo32(wx, wx) : V::UnpackHi32(wx, wx));
      const T down = Both16<V>(g == 0 ? V::UnpackLo32(wy, wy) : V::UnpackHi32(wy, wy));
      const T take0 = V::UnpackLo64(down, down), take1 = V::UnpackHi64(down, down);
      // Each pixel's pair of columns, down the rows: lanes 0-3 the left, 4-7 the right.
      const T first =
          Mix<V>(V::UnpackLo8(a, zero), V::UnpackLo8(b, zero), V::Sub16(whole, take0), take0);
      const T second =
          Mix<V>(V::UnpackHi8(a, zero), V::UnpackHi8(b, zero), V::Sub16(whole, take1), take1);
      sampled[g] = Mix<V>(V::UnpackLo64(first, second), V::UnpackHi64(first, second),
                          V::Sub16(whole, across), across);
    }
    V::Store(out + i, V::PackUs16(sampled[0], sampled[1]));
    fx = V::Add32(fx, V::Set32(step));
    fy = V::Add32(fy, V::Set32(stepW));
  }
  return i;
}

// The loops at one width, as the dispatch table holds them.
struct RowLoops {
  int (*blend[2][2])(const BlendParams&, uint32_t*, const uint32_t*, int);  // [modulate][add]
  int (*fill)(const FillParams&, uint32_t*, int);
  int (*lerpRows)(const uint32_t*, const uint32_t*, int, uint32_t, uint32_t*);
  int (*smoothRow)(const SmoothParams&, int, uint32_t*);
};

template <class V>
constexpr RowLoops LoopsOf() {
  return {{{&BlendRow<V, false, false>, &BlendRow<V, false, true>},
           {&BlendRow<V, true, false>, &BlendRow<V, true, true>}},
          &FillRow<V>,
          &LerpRows<V>,
          &SmoothRow<V>};
}

}  // namespace engine::render_detail::kernels
