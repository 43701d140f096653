/*
 * Packs many pictures into one texture that grows downwards as they arrive: the packer picks a
 * place, FitRows makes the texture tall enough, and only then are the pixels pasted.
 */
#include "engine/render/PackedPage.h"

#include <SDL.h>

#include <algorithm>

namespace engine {

std::optional<PackedPage> PackedPage::Make(const Shape& shape, const std::string& name) {
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormat(0, shape.width, shape.firstHeight, 32, SDL_PIXELFORMAT_RGBA32);
  // Zero in every channel makes the unused area fully transparent.
  if (s) SDL_FillRect(s, nullptr, 0);
  auto texture = Texture::FromSurface(s, name);
  if (!texture) return std::nullopt;
  return PackedPage(shape, std::move(texture));
}

std::optional<PackedRect> PackedPage::Add(const Texture& picture) {
  const std::optional<PackedRect> at = packer_.Add({picture.Width(), picture.Height()});
  if (!at || !FitRows()) return std::nullopt;
  texture_->Paste(picture, at->x, at->y);
  return at;
}

// Enough rows for everything the packer has placed.
bool PackedPage::FitRows() {
  const int used = packer_.UsedHeight(), step = shape_.rowStep;
  int height = texture_->Height();
  // Without a step, 256 rows double to 1024 for 600 used; with a step of 64, 100 used rows round
  // up to 128. The height never shrinks.
  if (step == 0)
    while (height < used) height *= 2;
  else
    height = std::max(height, (used + step - 1) / step * step);
  return height == texture_->Height() || texture_->GrowHeight(height);
}

}  // namespace engine
