/*
 * Plans where pictures go on atlas pages without touching pixels. PackRects sorts indexes by size,
 * gives all pages one width, and offers each picture to the newest ShelfPacker only, opening
 * another page when it is refused.
 */
#include "engine/render/AtlasPacker.h"

#include <algorithm>
#include <numeric>

namespace engine {
namespace {

// A square about the total area, at least as wide as the widest picture.
int PageWidth(const std::vector<PackSize>& sizes, int maxSide, int margin) {
  double area = 0;
  int widest = 1;
  for (const PackSize& s : sizes) {
    area += double(s.width + 2 * margin) * (s.height + 2 * margin);
    widest = std::max(widest, s.width + 2 * margin);
  }
  int side = 64;
  while (side < maxSide && double(side) * side < area) side *= 2;
  // Doubling can overshoot maxSide: an area of 10000 gives 128, which a maxSide of 100 cuts to
  // 100. The widest picture still overrides that limit.
  return std::max(std::min(side, maxSide), widest);
}

}  // namespace

std::optional<PackedRect> ShelfPacker::Add(PackSize size) {
  const int w = size.width + 2 * margin_, h = size.height + 2 * margin_;
  if (w > width_) return std::nullopt;
  auto shelf = std::find_if(shelves_.begin(), shelves_.end(),
                            [&](const Shelf& s) { return s.height >= h && s.x + w <= width_; });
  if (shelf == shelves_.end()) {
    if (used_ + h > height_) return std::nullopt;
    shelves_.push_back({used_, h, 0});
    used_ += h;
    shelf = shelves_.end() - 1;
  }
  PackedRect placed{0, shelf->x + margin_, shelf->y + margin_};
  shelf->x += w;
  return placed;
}

PackResult PackRects(const std::vector<PackSize>& sizes, int maxSide, int margin) {
  std::vector<size_t> order(sizes.size());
  std::iota(order.begin(), order.end(), size_t{0});
  // Tallest first lets later pictures fit under the height of open shelves; the stable sort keeps
  // equal sizes in input order.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return sizes[a].height != sizes[b].height ? sizes[a].height > sizes[b].height
                                              : sizes[a].width > sizes[b].width;
  });
  PackResult result;
  result.rects.resize(sizes.size());
  const int width = PageWidth(sizes, maxSide, margin);
  std::vector<ShelfPacker> pages;
  for (size_t i : order) {
    std::optional<PackedRect> at = pages.empty() ? std::nullopt : pages.back().Add(sizes[i]);
    if (!at) {
      // The page is at least as tall and wide as this picture with its margins, so the Add below
      // succeeds and at holds a value.
      pages.emplace_back(width, std::max(maxSide, sizes[i].height + 2 * margin), margin);
      at = pages.back().Add(sizes[i]);
    }
    result.rects[i] = {int(pages.size()) - 1, at->x, at->y};
  }
  for (const ShelfPacker& p : pages) result.pages.push_back({width, p.UsedHeight()});
  return result;
}

}  // namespace engine
