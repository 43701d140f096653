/*
 * Turns a picture file into an SDL surface, and that into a texture. The extension picks the
 * route: SVG text goes to a kept raster or a fresh rasterisation, everything else to SDL_image. A
 * failure travels up as a null surface with its reason in `why`, which ReadImageFile logs.
 */
#include "engine/render/ImageFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include <string_view>

#include "engine/files/Files.h"
#include "engine/log/Log.h"
#include "engine/render/SvgRaster.h"
#include "engine/resources/Resources.h"

namespace engine::render_detail {
namespace {

bool EndsWith(std::string_view s, std::string_view tail) {
  // The length test comes first because the subtraction is unsigned: "a.c" (3) against ".svg" (4)
  // would wrap.
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// The pixels the build kept for this SVG, else a fresh rasterisation.
SDL_Surface* RasteriseSvg(const std::string& text, const char** why) {
  const svg::PixelSize size = svg::DeclaredSize(text, why);
  if (size.width <= 0) return nullptr;
  if (auto kept = Resources::Resolve(svg::RasterPath(text, size), {".qoi"})) {
    SDL_RWops* rw = SDL_RWFromFile(kept->c_str(), "rb");
    SDL_Surface* surface = rw ? IMG_LoadQOI_RW(rw) : nullptr;
    // IMG_LoadQOI_RW leaves the stream open, whether or not decoding worked.
    if (rw) SDL_RWclose(rw);
    // Only an exact size match is used: for a 64x64 SVG, a kept 64x32 picture is freed and the SVG
    // rasterised again.
    if (surface && surface->w == size.width && surface->h == size.height) return surface;
    // A damaged cache file costs only the time it was meant to save.
    if (surface) SDL_FreeSurface(surface);
  }
  return svg::Rasterise(text, size, why);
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

SDL_Surface* ReadImageFile(const std::string& file, const std::string& what) {
  // Stands as the reason when a surface arrives without pixels and no reader set another.
  const char* why = "empty picture";
  SDL_Surface* surface = Read(file, &why);
  if (!surface || surface->w <= 0 || surface->h <= 0) {
    Log::Warning("render: cannot read the picture of \"{}\" ({}): {}", what, file, why);
    if (surface) SDL_FreeSurface(surface);
    return nullptr;
  }
  return surface;
}

std::shared_ptr<Texture> LoadImageFile(const std::string& file, const std::string& what) {
  return Texture::FromSurface(ReadImageFile(file, what), what);
}

}  // namespace engine::render_detail
