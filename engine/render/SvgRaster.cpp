#include "engine/render/SvgRaster.h"

#include <SDL.h>
#include <SDL_image.h>

#include <charconv>
#include <cstdint>

#include <fmt/format.h>

namespace engine::svg {
namespace {

// A positive number in attribute `name` of the root tag, or 0.
int Attribute(std::string_view tag, std::string_view name) {
  const std::string key = " " + std::string(name) + "=\"";
  size_t at = tag.find(key);
  if (at == std::string_view::npos) return 0;
  const char* first = tag.data() + at + key.size();
  int value = 0;
  auto [end, error] = std::from_chars(first, tag.data() + tag.size(), value);
  return error == std::errc() && end != first && value > 0 ? value : 0;
}

// FNV-1a, 64 bits: plenty for a few hundred files, and the same on every machine.
uint64_t Mix(uint64_t hash, std::string_view bytes) {
  for (unsigned char c : bytes) hash = (hash ^ c) * 0x100000001b3ull;
  return hash;
}

}  // namespace

// Our sprites declare their pixel size on the root element, so the size is known before the
// rasteriser runs; a file without it is refused (the rasteriser itself leaks the parse of
// such a file).
PixelSize DeclaredSize(std::string_view text, const char** why) {
  size_t open = text.find("<svg");
  size_t close = open == std::string_view::npos ? open : text.find('>', open);
  if (close == std::string_view::npos) {
    *why = "no <svg> element";
    return {};
  }
  std::string_view tag = text.substr(open, close - open);
  PixelSize size{Attribute(tag, "width"), Attribute(tag, "height")};
  if (size.width <= 0 || size.height <= 0) {
    *why = "the <svg> element has no pixel width and height";
    return {};
  }
  return size;
}

SDL_Surface* Rasterise(const std::string& text, PixelSize size, const char** why) {
  SDL_RWops* rw = SDL_RWFromConstMem(text.data(), int(text.size()));
  SDL_Surface* surface = rw ? IMG_LoadSizedSVG_RW(rw, size.width, size.height) : nullptr;
  if (rw) SDL_RWclose(rw);
  if (!surface) *why = IMG_GetError();
  return surface;
}

std::string RasterPath(std::string_view text, PixelSize size) {
  const SDL_version* v = IMG_Linked_Version();
  const std::string salt = fmt::format("{}x{} SDL_image {}.{}.{}", size.width, size.height,
                                       v->major, v->minor, v->patch);
  return fmt::format("Rasters/{:016x}", Mix(Mix(0xcbf29ce484222325ull, text), salt));
}

}  // namespace engine::svg
