#include "engine/render/ImageFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include <charconv>
#include <string_view>

#include "engine/files/Files.h"
#include "engine/log/Log.h"

namespace engine::render_detail {
namespace {

bool EndsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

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

// Our sprites declare their pixel size on the root element, so the size is known before the
// rasteriser runs; a file without it is refused here (the rasteriser itself leaks the parse of
// such a file).
SDL_Surface* RasteriseSvg(const std::string& text, const char** why) {
  size_t open = text.find("<svg");
  size_t close = open == std::string::npos ? open : text.find('>', open);
  if (close == std::string::npos) {
    *why = "no <svg> element";
    return nullptr;
  }
  std::string_view tag(text.data() + open, close - open);
  int width = Attribute(tag, "width"), height = Attribute(tag, "height");
  if (width <= 0 || height <= 0) {
    *why = "the <svg> element has no pixel width and height";
    return nullptr;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(text.data(), int(text.size()));
  SDL_Surface* surface = rw ? IMG_LoadSizedSVG_RW(rw, width, height) : nullptr;
  if (rw) SDL_RWclose(rw);
  if (!surface) *why = IMG_GetError();
  return surface;
}

SDL_Surface* Read(const std::string& file, const char** why) {
  if (!EndsWith(file, ".svg")) {
    SDL_Surface* surface = IMG_Load(file.c_str());
    if (!surface) *why = IMG_GetError();
    return surface;
  }
  auto text = Files::ReadAll(file);
  if (!text) {
    *why = "unreadable file";
    return nullptr;
  }
  return RasteriseSvg(*text, why);
}

}  // namespace

std::shared_ptr<Texture> LoadImageFile(const std::string& file, const std::string& what) {
  const char* why = "empty picture";
  SDL_Surface* surface = Read(file, &why);
  if (!surface || surface->w <= 0 || surface->h <= 0) {
    Log::Warning("render: cannot read the picture of \"{}\" ({}): {}", what, file, why);
    if (surface) SDL_FreeSurface(surface);
    return nullptr;
  }
  return Texture::FromSurface(surface, what);
}

}  // namespace engine::render_detail
