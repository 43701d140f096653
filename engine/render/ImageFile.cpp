#include "engine/render/ImageFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/log/Log.h"

namespace engine::render_detail {
namespace {

bool EndsWith(const std::string& s, const char* suffix) {
  std::string_view tail(suffix);
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

SDL_Surface* Read(const std::string& file) {
  if (!EndsWith(file, ".svg")) return IMG_Load(file.c_str());
  SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
  if (!rw) return nullptr;
  // 0 × 0 keeps the document's own width and height: sprites are drawn at design scale.
  SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, 0, 0);
  SDL_RWclose(rw);
  return surface;
}

}  // namespace

std::shared_ptr<Texture> LoadImageFile(const std::string& file, const std::string& what) {
  SDL_Surface* surface = Read(file);
  if (!surface || surface->w <= 0 || surface->h <= 0) {
    Log::Warning("render: cannot read the picture of \"{}\" ({}): {}", what, file,
                 surface ? "empty picture" : IMG_GetError());
    if (surface) SDL_FreeSurface(surface);
    return nullptr;
  }
  return Texture::FromSurface(surface, what);
}

}  // namespace engine::render_detail
