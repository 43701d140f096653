/*
 * Packs a surface's pixels into a QOI byte stream, row by row from the top. EncodeQoi drives one
 * Encoder in a fixed order: Header, Add for each pixel, then Finish, which moves the buffer out,
 * so an Encoder serves one image. Add tries a run first, then the table of seen colours, then
 * Literal.
 */
#include "QoiWriter.h"

#include <array>
#include <cstdint>

namespace svgraster {
namespace {

struct Pixel {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Pixel&) const = default;
  // The format fixes this formula, so a reader rebuilds the same table: opaque black gives 255 *
  // 11 % 64 = 53.
  int Hash() const { return (r * 3 + g * 5 + b * 7 + a * 11) % 64; }
};

class Encoder {
 public:
  void Header(int width, int height) {
    for (char c : {'q', 'o', 'i', 'f'}) out_.push_back(uint8_t(c));
    Be32(uint32_t(width));
    Be32(uint32_t(height));
    out_.push_back(4);  // RGBA
    out_.push_back(0);  // sRGB with linear alpha
  }

  void Add(Pixel p) {
    if (p == previous_) {
      // A run stops at 62 because 63 and 64 would give the bytes 0xfe and 0xff, which mark RGB and
      // RGBA chunks.
      if (++run_ == 62) FlushRun();
      return;
    }
    // The pending run stands for earlier pixels, so it must go out before this pixel's chunk.
    FlushRun();
    const int slot = p.Hash();
    if (seen_[slot] == p) {
      out_.push_back(uint8_t(slot));  // QOI_OP_INDEX
    } else {
      seen_[slot] = p;
      Literal(p);
    }
    previous_ = p;
  }

  std::vector<unsigned char> Finish() {
    FlushRun();
    for (int i = 0; i < 7; ++i) out_.push_back(0);
    out_.push_back(1);
    return std::move(out_);
  }

 private:
  static std::array<Pixel, 64> Zeroed() {
    std::array<Pixel, 64> zeroed;
    zeroed.fill(Pixel{0, 0, 0, 0});
    return zeroed;
  }

  void Be32(uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out_.push_back(uint8_t(v >> shift));
  }

  void FlushRun() {
    if (run_ > 0) out_.push_back(uint8_t(0xc0 | (run_ - 1)));  // QOI_OP_RUN
    run_ = 0;
  }

  // DIFF or LUMA when the colour is near the previous one with the same alpha, else RGB(A).
  void Literal(Pixel p) {
    if (p.a != previous_.a) {
      for (uint8_t v : {uint8_t(0xff), p.r, p.g, p.b, p.a}) out_.push_back(v);
      return;
    }
    // Differences wrap in eight bits: 255 to 0 counts as +1, and the reader's byte addition undoes
    // it.
    const int8_t dr = int8_t(p.r - previous_.r), dg = int8_t(p.g - previous_.g),
                 db = int8_t(p.b - previous_.b);
    const int8_t drg = int8_t(dr - dg), dbg = int8_t(db - dg);
    if (dr >= -2 && dr <= 1 && dg >= -2 && dg <= 1 && db >= -2 && db <= 1) {
      // One byte, each difference biased by 2: -1, 0, 1 gives 0x40 | 1 << 4 | 2 << 2 | 3 = 0x5b.
      out_.push_back(uint8_t(0x40 | (dr + 2) << 4 | (dg + 2) << 2 | (db + 2)));
    } else if (dg >= -32 && dg <= 31 && drg >= -8 && drg <= 7 && dbg >= -8 && dbg <= 7) {
      // Two bytes, red and blue relative to green: 10, 8, 7 gives 0xa8, then 0xa7.
      out_.push_back(uint8_t(0x80 | (dg + 32)));
      out_.push_back(uint8_t((drg + 8) << 4 | (dbg + 8)));
    } else {
      for (uint8_t v : {uint8_t(0xfe), p.r, p.g, p.b}) out_.push_back(v);
    }
  }

  std::vector<unsigned char> out_;
  // The format starts its index all zero, alpha included, and its previous pixel opaque black.
  std::array<Pixel, 64> seen_ = Zeroed();
  Pixel previous_;
  int run_ = 0;
};

}  // namespace

std::vector<unsigned char> EncodeQoi(const SDL_Surface& rgba) {
  Encoder encoder;
  encoder.Header(rgba.w, rgba.h);
  for (int y = 0; y < rgba.h; ++y) {
    // Steps by pitch, since a row may end in padding.
    const auto* row = static_cast<const uint8_t*>(rgba.pixels) + y * rgba.pitch;
    for (int x = 0; x < rgba.w; ++x)
      encoder.Add({row[x * 4], row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]});
  }
  return encoder.Finish();
}

}  // namespace svgraster
