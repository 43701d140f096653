#pragma once

#include <SDL2/SDL.h>

#include <memory>
#include <string>
#include <vector>

namespace svgsheet {

struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

struct SheetOptions {
  float scale = 1.0f;            // 1 = the size each SVG declares; 0.333 is roughly a phone screen
  int columns = 6;               // sprites per row before wrapping
  int gap = 16;                  // pixels between cells and around the sheet
  Uint32 background = 0x000000;  // 0xRRGGBB, or checkerboard when `checker` is set
  bool checker = false;          // show transparency as a grey checkerboard
  std::string backdrop;          // an SVG stretched under the sprites (e.g. the play field)
  bool tinted = false;           // multiply every sprite by `tint`, as the game tints juice
  Uint32 tint = 0xFFFFFF;        // 0xRRGGBB
};

// Rasterises one SVG file at its declared size times `scale` (null and a logged message on
// failure).
SurfacePtr RasteriseSvg(const std::string& path, float scale);

// Lays the sprites out row by row, each cell as big as the largest sprite of its row.
SurfacePtr BuildSheet(const std::vector<SurfacePtr>& sprites, const SheetOptions& options);

}  // namespace svgsheet
