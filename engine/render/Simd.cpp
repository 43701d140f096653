/*
 * Supplies the four-pixel SSE2 operations from which the shared row loops are instantiated, and
 * picks the loops that run. The level is chosen once, on first use, from what the build contains
 * and the processor reports, and is held in one static that UseSimd can overwrite. ActiveLoops
 * turns it into a table of loops, or null, on which callers do the whole row with their scalar
 * code.
 */
#include "engine/render/Simd.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::render_detail {

#if defined(REDSLICE_RENDER_AVX2)
// A const at namespace scope is internal by default; extern lets it link across files.
extern const kernels::RowLoops kAvx2Loops;  // RowKernelsAvx2.cpp
#endif

namespace {

#if defined(__SSE2__)
struct Sse2 {
  using T = __m128i;
  static constexpr int kPixels = 4;
  static T Load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const T*>(p)); }
  static void Store(uint32_t* p, T v) { _mm_storeu_si128(reinterpret_cast<T*>(p), v); }
  static T Zero() { return _mm_setzero_si128(); }
  static T Set16(short v) { return _mm_set1_epi16(v); }
  static T Set32(int v) { return _mm_set1_epi32(v); }
  // The intrinsic takes its highest lane first, so the reversed order puts a in lane 0 and again
  // in lane 4.
  static T Set16x4(short a, short b, short c, short d) {
    return _mm_set_epi16(d, c, b, a, d, c, b, a);
  }
  static T Add16(T a, T b) { return _mm_add_epi16(a, b); }
  static T Sub16(T a, T b) { return _mm_sub_epi16(a, b); }
  static T Mul16(T a, T b) { return _mm_mullo_epi16(a, b); }
  static T Srli16(T a, int n) { return _mm_srli_epi16(a, n); }
  static T Srli32(T a, int n) { return _mm_srli_epi32(a, n); }
  static T Slli32(T a, int n) { return _mm_slli_epi32(a, n); }
  static T And(T a, T b) { return _mm_and_si128(a, b); }
  static T Or(T a, T b) { return _mm_or_si128(a, b); }
  static T Eq32(T a, T b) { return _mm_cmpeq_epi32(a, b); }
  // The mask has one bit for each of 16 bytes, so four all-ones lanes give 0xffff.
  static bool All32(T mask) { return _mm_movemask_epi8(mask) == 0xffff; }
  static T UnpackLo8(T a, T b) { return _mm_unpacklo_epi8(a, b); }
  static T UnpackHi8(T a, T b) { return _mm_unpackhi_epi8(a, b); }
  static T PackUs16(T a, T b) { return _mm_packus_epi16(a, b); }
  static T AddSat8(T a, T b) { return _mm_adds_epu8(a, b); }
  static T Add32(T a, T b) { return _mm_add_epi32(a, b); }
  static T Ramp32(int32_t step) {
    // Unsigned products wrap where signed ones would overflow, which is undefined. A step of 5
    // gives lanes 0, 5, 10, 15.
    const uint32_t s = uint32_t(step);
    return _mm_set_epi32(int(3 * s), int(2 * s), int(s), 0);
  }
  static T UnpackLo32(T a, T b) { return _mm_unpacklo_epi32(a, b); }
  static T UnpackHi32(T a, T b) { return _mm_unpackhi_epi32(a, b); }
  static T UnpackLo64(T a, T b) { return _mm_unpacklo_epi64(a, b); }
  static T UnpackHi64(T a, T b) { return _mm_unpackhi_epi64(a, b); }
  // Two texels side by side from each of two places.
  static T Pairs(const uint32_t* const* at) {
    return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const T*>(at[0])),
                              _mm_loadl_epi64(reinterpret_cast<const T*>(at[1])));
  }
  // Copies 16-bit lane 3 over lanes 0-3 and lane 7 over lanes 4-7, so each widened texel's top
  // channel fills its four lanes.
  static T BroadcastAlpha(T s) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)),
                               _MM_SHUFFLE(3, 3, 3, 3));
  }
};

constexpr kernels::RowLoops kSse2Loops = kernels::LoopsOf<Sse2>();
#endif

Simd Widest() {
#if defined(REDSLICE_RENDER_AVX2)
  // The macro only says the AVX2 loops are built in; the processor must still be asked at run
  // time.
  if (__builtin_cpu_supports("avx2")) return Simd::Avx2;
#endif
#if defined(__SSE2__)
  return Simd::Sse2;
#else
  return Simd::Scalar;
#endif
}

Simd& Active() {
  static Simd active = Widest();
  return active;
}

}  // namespace

Simd ActiveSimd() {
  return Active();
}

bool SimdAvailable(Simd level) {
  // Relies on Simd listing its levels from narrowest to widest.
  return int(level) <= int(Widest());
}

bool UseSimd(Simd level) {
  if (!SimdAvailable(level)) return false;
  Active() = level;
  return true;
}

const kernels::RowLoops* ActiveLoops() {
  switch (Active()) {
    case Simd::Scalar:
      return nullptr;
    case Simd::Sse2:
#if defined(__SSE2__)
      return &kSse2Loops;
#else
      return nullptr;
#endif
    case Simd::Avx2:
#if defined(REDSLICE_RENDER_AVX2)
      return &kAvx2Loops;
#else
      return nullptr;
#endif
  }
  return nullptr;
}

}  // namespace engine::render_detail
