#include "engine/render/SpritePages.h"

#include <SDL.h>

#include <vector>

#include "engine/render/AtlasPacker.h"

namespace engine::render_detail {
namespace {

constexpr int kPageSide = 2048;

struct Page {
  std::shared_ptr<Texture> texture;
  ShelfPacker packer{kPageSide, kPageSide, 1};
};

std::vector<Page>& Pages() {
  static std::vector<Page> pages;
  return pages;
}

bool AddPage() {
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormat(0, kPageSide, kPageSide, 32, SDL_PIXELFORMAT_RGBA32);
  if (s) SDL_FillRect(s, nullptr, 0);
  auto texture = Texture::FromSurface(s, "sprite page " + std::to_string(Pages().size()));
  if (!texture) return false;
  Pages().push_back({std::move(texture)});
  return true;
}

}  // namespace

std::optional<SharedPlace> PlaceInSharedPage(const Texture& picture) {
  const PackSize size{picture.Width(), picture.Height()};
  if (size.width > kMaxSide || size.height > kMaxSide) return std::nullopt;
  std::optional<PackedRect> at = Pages().empty() ? std::nullopt : Pages().back().packer.Add(size);
  if (!at) {
    if (!AddPage()) return std::nullopt;
    at = Pages().back().packer.Add(size);
  }
  Page& page = Pages().back();
  page.texture->Paste(picture, at->x, at->y);
  return SharedPlace{page.texture,
                     {float(at->x), float(at->y), float(size.width), float(size.height)}};
}

}  // namespace engine::render_detail
