#include "engine/render/SpritePages.h"

#include <SDL.h>

#include <vector>

#include "engine/render/PackedPage.h"

namespace engine::render_detail {
namespace {

// Pages start 64 rows tall and grow in steps of 64 rows as their shelves need them. Not by
// doubling: a page just past 1024 rows would hold 8 MB of empty rows. Texel coordinates
// divided by any height up to 2048 and multiplied back still come out whole to well within
// what the renderer's exact copy path allows (as the glyph pages' do).
constexpr int kRowStep = 64;
constexpr PackedPage::Shape kPageShape{
    .width = 2048, .maxHeight = 2048, .firstHeight = kRowStep, .margin = 1, .rowStep = kRowStep};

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
