/*
 * Draws a small account picture in memory and returns it as the bytes of a BMP file. MakeAvatarBmp
 * picks a background from the seed, writes the header fields, then asks PixelAt for the colour of
 * each pixel. There is no randomness or stored state, so the same seed gives the same bytes.
 */
#include "Avatar.h"

#include <array>

namespace redslice::backend {

namespace {

constexpr int kSize = 96;
constexpr int kHeaderBytes = 54;

struct Rgb {
  std::uint8_t r, g, b;
};

constexpr std::array<Rgb, 8> kBackgrounds = {{{231, 76, 60},
                                              {230, 126, 34},
                                              {241, 196, 15},
                                              {46, 204, 113},
                                              {26, 188, 156},
                                              {52, 152, 219},
                                              {155, 89, 182},
                                              {236, 112, 160}}};
constexpr Rgb kFigure = {250, 245, 235};

// Lowest byte first: the file size 27702 (0x6C36) at width 4 becomes 36 6C 00 00.
void PutLittleEndian(std::string& bytes, std::size_t at, std::uint32_t value, int width) {
  for (int i = 0; i < width; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

// The ellipse equation multiplied out, so it needs no division and stays exact in integers; the
// edge counts as inside.
bool InEllipse(int x, int y, int cx, int cy, int rx, int ry) {
  const long dx = x - cx;
  const long dy = y - cy;
  return dx * dx * ry * ry + dy * dy * rx * rx <= static_cast<long>(rx) * rx * ry * ry;
}

// y grows downwards here; the file stores rows bottom-up.
Rgb PixelAt(int x, int y, Rgb background) {
  const bool head = InEllipse(x, y, kSize / 2, 38, 18, 18);
  // Centred one row below the picture, so only the upper half shows, from row 62 down; the head
  // ends at row 56.
  const bool shoulders = InEllipse(x, y, kSize / 2, kSize, 34, 34);
  return head || shoulders ? kFigure : background;
}

}  // namespace

std::string MakeAvatarBmp(std::uint64_t seed) {
  // Seeds equal modulo 8 share a colour: 10 and 18 both pick index 2.
  const Rgb background = kBackgrounds[(seed * 2654435761u) % kBackgrounds.size()];
  constexpr int kRowBytes = kSize * 3;  // already a multiple of 4: no padding
  constexpr int kPixelBytes = kRowBytes * kSize;
  // Zero-filled, so header fields not written below, such as compression, stay 0.
  std::string bytes(kHeaderBytes + kPixelBytes, '\0');
  bytes[0] = 'B';
  bytes[1] = 'M';
  PutLittleEndian(bytes, 2, kHeaderBytes + kPixelBytes, 4);  // file size
  PutLittleEndian(bytes, 10, kHeaderBytes, 4);               // pixel data offset
  PutLittleEndian(bytes, 14, 40, 4);                         // info header size
  PutLittleEndian(bytes, 18, kSize, 4);                      // width
  PutLittleEndian(bytes, 22, kSize, 4);                      // height, positive: bottom-up
  PutLittleEndian(bytes, 26, 1, 2);                          // planes
  PutLittleEndian(bytes, 28, 24, 2);                         // bits per pixel
  PutLittleEndian(bytes, 34, kPixelBytes, 4);                // image size
  PutLittleEndian(bytes, 38, 2835, 4);                       // 72 dpi
  PutLittleEndian(bytes, 42, 2835, 4);
  for (int row = 0; row < kSize; ++row) {
    const int y = kSize - 1 - row;
    for (int x = 0; x < kSize; ++x) {
      const Rgb pixel = PixelAt(x, y, background);
      const std::size_t at = kHeaderBytes + row * kRowBytes + x * 3;
      // BMP stores blue first, then green and red.
      bytes[at] = static_cast<char>(pixel.b);
      bytes[at + 1] = static_cast<char>(pixel.g);
      bytes[at + 2] = static_cast<char>(pixel.r);
    }
  }
  return bytes;
}

}  // namespace redslice::backend
