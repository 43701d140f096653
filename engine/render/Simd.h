#pragma once
// Internal: which vector width the software renderer's row loops run at. SSE2 is the x86-64
// baseline; AVX2 versions (eight pixels a step) are taken when the processor has them. Every
// width gives the same pixels; tests hold them to it by choosing each in turn.
#include "engine/render/RowKernels.h"

namespace engine::render_detail {

enum class Simd { Scalar, Sse2, Avx2 };

// The widest the processor runs, unless a test chose another.
Simd ActiveSimd();
// What this processor and build can run.
bool SimdAvailable(Simd level);
// Test seam: run at `level` from now on (false, nothing changed, when it is not available).
bool UseSimd(Simd level);
// The loops at the active width; null at Scalar.
const kernels::RowLoops* ActiveLoops();

}  // namespace engine::render_detail
