#pragma once
// Rasterising our SVG sprites, shared by the game and the build's raster generator.
//
// Rasterising a full-screen gradient backdrop costs a hundred milliseconds or more, so the
// build rasterises every SVG of the content tree once and keeps the pixels, losslessly
// compressed (QOI), under the generated folder as "Rasters/<key>.qoi". The key is a hash of
// the SVG text, its pixel size and the rasteriser's version: an edited SVG or another
// SDL_image simply misses the cache and is rasterised at load, so the cache can never show
// stale pixels. Depends on SDL2 and SDL2_image only (the generator compiles this file too).
#include <string>
#include <string_view>

struct SDL_Surface;

namespace engine::svg {

struct PixelSize {
  int width = 0, height = 0;
};

// The pixel width and height declared on the root <svg> element; {0, 0} with *why set when
// the file has no root element or no positive pixel size.
PixelSize DeclaredSize(std::string_view text, const char** why);

// Rasterises at the given size with SDL_image's built-in rasteriser; null with *why set.
SDL_Surface* Rasterise(const std::string& text, PixelSize size, const char** why);

// "Rasters/<16 hex digits>": the resource path of the kept pixels of this SVG at this size.
std::string RasterPath(std::string_view text, PixelSize size);

}  // namespace engine::svg
