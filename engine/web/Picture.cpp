/*
 * Turns outside bytes into an SDL surface in two stages: Acceptable checks the byte count and the
 * size the header declares, and only then does SDL_image decode. The order matters, because a
 * small compressed file can declare a huge image and decoding would allocate memory for it. Header
 * fields are read after a length check, so a truncated header yields no size and is refused.
 */
#include "engine/web/Picture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <string>

namespace engine::web {
namespace {

// 64 bits wide so that a PNG side, an unsigned 32-bit field, cannot turn negative: 4294967295
// stays as it is and fails the kMaxSide test.
struct Size {
  int64_t width = 0, height = 0;
};

// The caller makes sure that b reaches at + bytes. The cast to unsigned char keeps values from
// 0x80 up from being sign-extended; the bytes 01 2C give 300.
uint32_t Big(std::string_view b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = v << 8 | static_cast<unsigned char>(b[at + i]);
  return v;
}
uint32_t Little(std::string_view b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[at + i]);
  return v;
}

// The first frame header's size: SOFn markers, skipping the other segments by their length.
std::optional<Size> JpegSize(std::string_view b) {
  size_t i = 2;
  while (i + 4 <= b.size()) {
    if (static_cast<unsigned char>(b[i]) != 0xFF) return std::nullopt;
    const auto marker = static_cast<unsigned char>(b[i + 1]);
    if (marker == 0xFF) {  // fill byte
      ++i;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {  // no length
      i += 2;
      continue;
    }
    const uint32_t length = Big(b, i + 2, 2);
    // C4, C8 and CC lie within the range of the frame markers but are not frame headers.
    const bool frame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (i + 9 > b.size()) return std::nullopt;
      return Size{Big(b, i + 7, 2), Big(b, i + 5, 2)};
    }
    if (length < 2) return std::nullopt;
    // The length counts its own two bytes but not the marker: from i = 2 with length 16 the next
    // marker is at 20.
    i += 2 + length;
  }
  return std::nullopt;
}

// The size a picture's header declares, read before any pixel is decoded; nothing for a format
// whose header is not read here (those are refused: their size could be anything).
std::optional<Size> DeclaredSize(std::string_view b) {
  if (b.size() >= 24 && b.substr(0, 8) == "\x89PNG\r\n\x1a\n" && b.substr(12, 4) == "IHDR")
    return Size{Big(b, 16, 4), Big(b, 20, 4)};
  if (b.size() >= 10 && (b.substr(0, 6) == "GIF87a" || b.substr(0, 6) == "GIF89a"))
    return Size{Little(b, 6, 2), Little(b, 8, 2)};
  if (b.size() >= 26 && b.substr(0, 2) == "BM") {
    if (Little(b, 14, 4) == 12) return Size{Little(b, 18, 2), Little(b, 20, 2)};
    const auto height = static_cast<int32_t>(Little(b, 22, 4));  // negative: rows top down
    // Widened before the sign is flipped, as -2147483648 has no positive counterpart in 32 bits. A
    // negative width stays negative and is refused later.
    return Size{static_cast<int32_t>(Little(b, 18, 4)), height < 0 ? -int64_t{height} : height};
  }
  if (b.size() >= 4 && b.substr(0, 2) == "\xFF\xD8") return JpegSize(b);
  return std::nullopt;
}

bool Fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return false;
}

bool Acceptable(std::string_view bytes, std::string* error) {
  if (bytes.size() > Picture::kMaxBytes)
    return Fail(error, "picture of " + std::to_string(bytes.size()) + " bytes refused (over " +
                           std::to_string(Picture::kMaxBytes >> 20) + " MB)");
  const std::optional<Size> size = DeclaredSize(bytes);
  if (!size) return Fail(error, "not a picture: not PNG, JPEG, GIF or BMP");
  if (size->width <= 0 || size->height <= 0 || size->width > Picture::kMaxSide ||
      size->height > Picture::kMaxSide)
    return Fail(error, "picture of " + std::to_string(size->width) + "x" +
                           std::to_string(size->height) + " px refused (over " +
                           std::to_string(Picture::kMaxSide) + " px)");
  return true;
}

}  // namespace

std::optional<Picture> Picture::Decode(std::string_view bytes, std::string* error) {
  if (!Acceptable(bytes, error)) return std::nullopt;
  // The cast to int holds because kMaxBytes was checked first. The stream reads the bytes in
  // place, and the 1 makes IMG_Load_RW close it, on failure too.
  SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* surface = stream ? IMG_Load_RW(stream, 1) : nullptr;
  if (!surface) {
    if (error) *error = std::string("not a picture: ") + IMG_GetError();
    return std::nullopt;
  }
  return Picture(surface);
}

// Relies on a surface being there, which Decode ensures; a moved-from Picture has none.
int Picture::Width() const {
  return m_Surface->w;
}
int Picture::Height() const {
  return m_Surface->h;
}

void Picture::FreeSurface::operator()(SDL_Surface* surface) const {
  SDL_FreeSurface(surface);
}

}  // namespace engine::web
