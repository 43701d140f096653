#include "engine/render/SpritePages.h"

#include <SDL.h>

#include <vector>

#include "engine/render/AtlasPacker.h"

namespace engine::render_detail {
namespace {

constexpr int kPageSide = 2048;
// A page starts this many rows tall and doubles as its shelves need rows, so that a page that
// holds a few sprites costs a few rows, not a full square. Heights stay powers of two: texel
// coordinates divided by them and multiplied back come out whole, so sprites keep their exact
// copy path.
constexpr int kFirstPageHeight = 64;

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
      SDL_CreateRGBSurfaceWithFormat(0, kPageSide, kFirstPageHeight, 32, SDL_PIXELFORMAT_RGBA32);
  if (s) SDL_FillRect(s, nullptr, 0);
  auto texture = Texture::FromSurface(s, "sprite page " + std::to_string(Pages().size()));
  if (!texture) return false;
  Pages().push_back({std::move(texture)});
  return true;
}

// Enough rows for everything the page's packer has placed.
bool FitRows(Page& page) {
  int height = page.texture->Height();
  while (height < page.packer.UsedHeight()) height *= 2;
  return height == page.texture->Height() || page.texture->GrowHeight(height);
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
  if (!FitRows(page)) return std::nullopt;
  page.texture->Paste(picture, at->x, at->y);
  return SharedPlace{page.texture,
                     {float(at->x), float(at->y), float(size.width), float(size.height)}};
}

}  // namespace engine::render_detail
