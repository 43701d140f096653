#include "engine/render/SpritePages.h"

#include <SDL.h>

#include <vector>

#include "engine/render/PackedPage.h"

namespace engine::render_detail {
namespace {

// Pages start 64 rows tall and double as their shelves need rows. Heights stay powers of two:
// texel coordinates divided by them and multiplied back come out whole, so sprites keep their
// exact copy path.
constexpr PackedPage::Shape kPageShape{
    .width = 2048, .maxHeight = 2048, .firstHeight = 64, .margin = 1, .rowStep = 0};

std::vector<PackedPage>& Pages() {
  static std::vector<PackedPage> pages;
  return pages;
}

bool AddPage() {
  auto page = PackedPage::Make(kPageShape, "sprite page " + std::to_string(Pages().size()));
  if (!page) return false;
  Pages().push_back(std::move(*page));
  return true;
}

}  // namespace

std::optional<SharedPlace> PlaceInSharedPage(const Texture& picture) {
  if (picture.Width() > kMaxSide || picture.Height() > kMaxSide) return std::nullopt;
  std::optional<PackedRect> at = Pages().empty() ? std::nullopt : Pages().back().Add(picture);
  if (!at) {
    if (!AddPage()) return std::nullopt;
    at = Pages().back().Add(picture);
    if (!at) return std::nullopt;
  }
  return SharedPlace{Pages().back().Pixels(),
                     {float(at->x), float(at->y), float(picture.Width()), float(picture.Height())}};
}

}  // namespace engine::render_detail
