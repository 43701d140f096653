// The row loops at eight pixels a step. Built with -mavx2 (only this file): everything here
// has internal linkage and uses no library header, so no inline function compiled for AVX2
// can be picked by the linker for code that runs on processors without it.
#if defined(__AVX2__)
#include <immintrin.h>

#include "engine/render/RowKernels.h"

namespace engine::render_detail {
namespace {

struct Avx2 {
  using T = __m256i;
  static constexpr int kPixels = 8;
  static T Load(const uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const T*>(p)); }
  static void Store(uint32_t* p, T v) { _mm256_storeu_si256(reinterpret_cast<T*>(p), v); }
  static T Zero() { return _mm256_setzero_si256(); }
  static T Set16(short v) { return _mm256_set1_epi16(v); }
  static T Set32(int v) { return _mm256_set1_epi32(v); }
  static T Set16x4(short a, short b, short c, short d) {
    return _mm256_set_epi16(d, c, b, a, d, c, b, a, d, c, b, a, d, c, b, a);
  }
  static T Add16(T a, T b) { return _mm256_add_epi16(a, b); }
  static T Sub16(T a, T b) { return _mm256_sub_epi16(a, b); }
  static T Mul16(T a, T b) { return _mm256_mullo_epi16(a, b); }
  static T Srli16(T a, int n) { return _mm256_srli_epi16(a, n); }
  static T Srli32(T a, int n) { return _mm256_srli_epi32(a, n); }
  static T Slli32(T a, int n) { return _mm256_slli_epi32(a, n); }
  static T And(T a, T b) { return _mm256_and_si256(a, b); }
  static T Or(T a, T b) { return _mm256_or_si256(a, b); }
  static T Eq32(T a, T b) { return _mm256_cmpeq_epi32(a, b); }
  static bool All32(T mask) { return _mm256_movemask_epi8(mask) == -1; }
  static T UnpackLo8(T a, T b) { return _mm256_unpacklo_epi8(a, b); }
  static T UnpackHi8(T a, T b) { return _mm256_unpackhi_epi8(a, b); }
  static T PackUs16(T a, T b) { return _mm256_packus_epi16(a, b); }
  static T AddSat8(T a, T b) { return _mm256_adds_epu8(a, b); }
  static T Add32(T a, T b) { return _mm256_add_epi32(a, b); }
  static T Ramp32(int32_t step) {
    const uint32_t s = uint32_t(step);
    return _mm256_set_epi32(int(7 * s), int(6 * s), int(5 * s), int(4 * s), int(3 * s), int(2 * s),
                            int(s), 0);
  }
  static T UnpackLo32(T a, T b) { return _mm256_unpacklo_epi32(a, b); }
  static T UnpackHi32(T a, T b) { return _mm256_unpackhi_epi32(a, b); }
  static T UnpackLo64(T a, T b) { return _mm256_unpacklo_epi64(a, b); }
  static T UnpackHi64(T a, T b) { return _mm256_unpackhi_epi64(a, b); }
  // Two texels side by side from each of four places: the first two in the low half.
  static T Pairs(const uint32_t* const* at) {
    auto two = [](const uint32_t* a, const uint32_t* b) {
      return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)),
                                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b)));
    };
    return _mm256_inserti128_si256(_mm256_castsi128_si256(two(at[0], at[1])), two(at[2], at[3]), 1);
  }
  static T BroadcastAlpha(T s) {
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)),
                                  _MM_SHUFFLE(3, 3, 3, 3));
  }
};

}  // namespace

extern const kernels::RowLoops kAvx2Loops;
const kernels::RowLoops kAvx2Loops = kernels::LoopsOf<Avx2>();

}  // namespace engine::render_detail
#endif
