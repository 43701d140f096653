#pragma once
// Internal: how the software renderer lays a run of texels over the target's pixels. The
// arithmetic is SDL's blend equations (the texel modulated by the draw colour, then "blend",
// source over, or "add"), with the two products of "blend" summed before they are divided by
// 255 where SDL divides each, so a channel comes out at most one step from SDL's own result. Four
// pixels go at a time through 16-bit lanes where the target's layout allows it, and a run of four
// fully opaque texels at full colour is a plain copy.
#include <bit>
#include <cstdint>

#include "engine/render/RowKernels.h"

namespace engine::render_detail {

// Where the channels sit in one 32-bit pixel of the target.
struct PixelLayout {
  uint32_t shiftR = 16, shiftG = 8, shiftB = 0, shiftA = 24;
  bool hasAlpha = false;
};

// Texels are RGBA32: bytes red, green, blue, alpha in memory, read as one 32-bit word.
struct Texel {
  static constexpr bool kLittle = std::endian::native == std::endian::little;
  static constexpr uint32_t kR = kLittle ? 0 : 24, kG = kLittle ? 8 : 16, kB = kLittle ? 16 : 8,
                            kA = kLittle ? 24 : 0;
  static constexpr uint32_t Pack(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return r << kR | g << kG | b << kB | a << kA;
  }
  static constexpr uint32_t Red(uint32_t t) { return (t >> kR) & 0xff; }
  static constexpr uint32_t Green(uint32_t t) { return (t >> kG) & 0xff; }
  static constexpr uint32_t Blue(uint32_t t) { return (t >> kB) & 0xff; }
  static constexpr uint32_t Alpha(uint32_t t) { return (t >> kA) & 0xff; }
};

class Blender {
 public:
  Blender(const PixelLayout& layout, uint8_t r, uint8_t g, uint8_t b, uint8_t a, bool additive);
  // Draws nothing whatever the texels are.
  bool Invisible() const { return ma_ == 0; }
  // Lays n texels over n target pixels.
  void Row(uint32_t* target, const uint32_t* texels, int n) const;
  // Lays one texel over n target pixels: what Row gives for n copies of it, at a fraction of
  // the work (the colour's share is worked out once).
  void Fill(uint32_t* target, uint32_t texel, int n) const;
  uint32_t One(uint32_t target, uint32_t texel) const;

 private:
  kernels::FillParams FillOf(uint32_t texel) const;

  PixelLayout layout_;
  kernels::BlendParams lanesParams_;
  uint32_t mr_, mg_, mb_, ma_;
  bool additive_;
  bool modulate_;  // the colour is not plain white
  bool lanes_;     // the target's layout suits the four-pixel path
};

}  // namespace engine::render_detail
