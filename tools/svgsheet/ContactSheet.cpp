/*
 * Loads SVG files as RGBA surfaces and arranges them on a grid over a chosen background.
 * RasteriseSvg makes one sprite; BuildSheet measures the whole grid, allocates the sheet, fills it
 * and only then blits the sprites, because the sheet's size depends on every cell. Failures come
 * back as a null SurfacePtr.
 */
#include "tools/svgsheet/ContactSheet.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>

namespace svgsheet {
namespace {

struct RwDeleter {
  void operator()(SDL_RWops* rw) const { SDL_RWclose(rw); }
};
using RwPtr = std::unique_ptr<SDL_RWops, RwDeleter>;

// A width of 0 asks for the size the file declares. The SVG loaders leave the stream open, so rw
// closes it on every way out.
SurfacePtr LoadSized(const std::string& path, int width, int height) {
  RwPtr rw(SDL_RWFromFile(path.c_str(), "rb"));
  if (!rw) {
    SDL_Log("svgsheet: cannot open %s: %s", path.c_str(), SDL_GetError());
    return nullptr;
  }
  SurfacePtr surface(width > 0 ? IMG_LoadSizedSVG_RW(rw.get(), width, height)
                               : IMG_LoadSVG_RW(rw.get()));
  if (!surface) {
    SDL_Log("svgsheet: cannot rasterise %s: %s", path.c_str(), IMG_GetError());
    return nullptr;
  }
  // Gives each result the same pixel layout whatever the loader returned; the loaded surface is
  // freed on return.
  return SurfacePtr(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

// Squares at the right and bottom edges may reach past the sheet, where SDL_FillRect clips them.
void FillChecker(SDL_Surface* sheet, int cell) {
  for (int y = 0; y < sheet->h; y += cell) {
    for (int x = 0; x < sheet->w; x += cell) {
      // The parity of column plus row alternates the greys both ways: cell (0,0) is dark, (1,0)
      // light, (1,1) dark.
      const bool dark = ((x / cell) + (y / cell)) % 2 == 0;
      const SDL_Rect square{x, y, cell, cell};
      const Uint8 grey = dark ? 0x66 : 0x99;
      SDL_FillRect(sheet, &square, SDL_MapRGB(sheet->format, grey, grey, grey));
    }
  }
}

// The rasteriser keeps the aspect ratio, so scale until both sides cover the sheet; the blit
// crops the rest.
SurfacePtr RasteriseToCover(const std::string& path, int width, int height) {
  SurfacePtr natural = LoadSized(path, 0, 0);
  if (!natural) return nullptr;
  // The larger ratio wins: a 100x50 drawing on a 300x300 sheet has ratios 3 and 6, so it is
  // rasterised at 600x300 and the blit drops the right half.
  const float scale = std::max(static_cast<float>(width) / static_cast<float>(natural->w),
                               static_cast<float>(height) / static_cast<float>(natural->h));
  return LoadSized(path, static_cast<int>(std::ceil(natural->w * scale)),
                   static_cast<int>(std::ceil(natural->h * scale)));
}

SDL_Color ToColor(Uint32 rgb) {
  return SDL_Color{static_cast<Uint8>((rgb >> 16) & 0xFF), static_cast<Uint8>((rgb >> 8) & 0xFF),
                   static_cast<Uint8>(rgb & 0xFF), 0xFF};
}

// The backdrop comes before the checkerboard, and that before the plain colour. A backdrop that
// cannot be loaded falls through to the next choice.
void FillBackground(SDL_Surface* sheet, const SheetOptions& options) {
  if (!options.backdrop.empty()) {
    SurfacePtr backdrop = RasteriseToCover(options.backdrop, sheet->w, sheet->h);
    if (backdrop) {
      SDL_BlitSurface(backdrop.get(), nullptr, sheet, nullptr);
      return;
    }
  }
  if (options.checker) {
    FillChecker(sheet, 16);
    return;
  }
  const SDL_Color color = ToColor(options.background);
  SDL_FillRect(sheet, nullptr, SDL_MapRGB(sheet->format, color.r, color.g, color.b));
}

}  // namespace

SurfacePtr RasteriseSvg(const std::string& path, float scale) {
  // The declared size comes from the file itself; a second pass rasterises at the scaled size.
  SurfacePtr natural = LoadSized(path, 0, 0);
  if (!natural || scale == 1.0f) return natural;
  // At least 1, because a width of 0 would make LoadSized return the declared size: width 2 at
  // scale 0.1 rounds to 0 and is raised to 1.
  const int width = std::max(1, static_cast<int>(std::lround(natural->w * scale)));
  const int height = std::max(1, static_cast<int>(std::lround(natural->h * scale)));
  return LoadSized(path, width, height);
}

// The sprites must not be null, and the blend mode and tint set on them here stay set afterwards.
// An empty list gives a background two gaps wide and one gap high.
SurfacePtr BuildSheet(const std::vector<SurfacePtr>& sprites, const SheetOptions& options) {
  const int columns = std::max(1, std::min(options.columns, static_cast<int>(sprites.size())));
  // A height is shared along a row and a width down a column. With 6 columns, sprite 6 opens row 1
  // and is measured against column 0.
  std::vector<int> rowHeights;
  std::vector<int> columnWidths(static_cast<size_t>(columns), 0);
  for (size_t i = 0; i < sprites.size(); ++i) {
    if (i % static_cast<size_t>(columns) == 0) rowHeights.push_back(0);
    rowHeights.back() = std::max(rowHeights.back(), sprites[i]->h);
    int& width = columnWidths[i % static_cast<size_t>(columns)];
    width = std::max(width, sprites[i]->w);
  }
  // One gap leads and one follows each column: widths 40 and 60 with gap 16 make 16 + 56 + 76 =
  // 148.
  int sheetWidth = options.gap;
  for (int width : columnWidths) sheetWidth += width + options.gap;
  int sheetHeight = options.gap;
  for (int height : rowHeights) sheetHeight += height + options.gap;

  SurfacePtr sheet(
      SDL_CreateRGBSurfaceWithFormat(0, sheetWidth, sheetHeight, 32, SDL_PIXELFORMAT_RGBA32));
  if (!sheet) return nullptr;
  FillBackground(sheet.get(), options);

  int y = options.gap;
  for (size_t row = 0; row < rowHeights.size(); ++row) {
    int x = options.gap;
    for (size_t column = 0; column < columnWidths.size(); ++column) {
      const size_t index = row * columnWidths.size() + column;
      // The last row may be short; its remaining cells show the background.
      if (index >= sprites.size()) break;
      SDL_Surface* sprite = sprites[index].get();
      SDL_SetSurfaceBlendMode(sprite, SDL_BLENDMODE_BLEND);
      if (options.tinted) {
        const SDL_Color tint = ToColor(options.tint);
        // The blit multiplies each channel by tint / 255, so white art takes the tint and black
        // stays black.
        SDL_SetSurfaceColorMod(sprite, tint.r, tint.g, tint.b);
      }
      // Centred in its cell, as the engine draws sprites around their centre.
      SDL_Rect target{x + (columnWidths[column] - sprite->w) / 2,
                      y + (rowHeights[row] - sprite->h) / 2, sprite->w, sprite->h};
      SDL_BlitSurface(sprite, nullptr, sheet.get(), &target);
      x += columnWidths[column] + options.gap;
    }
    y += rowHeights[row] + options.gap;
  }
  return sheet;
}

}  // namespace svgsheet
