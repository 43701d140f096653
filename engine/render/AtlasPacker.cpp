#include "engine/render/AtlasPacker.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace engine {
namespace {

int PageWidth(const std::vector<PackSize>& cells, int maxSide) {
  double area = 0;
  int widest = 1;
  for (const PackSize& c : cells) {
    area += double(c.width) * c.height;
    widest = std::max(widest, c.width);
  }
  int side = 64;
  while (side < maxSide && double(side) * side < area) side *= 2;
  return std::max(std::min(side, maxSide), widest);
}

}  // namespace

PackResult PackRects(const std::vector<PackSize>& sizes, int maxSide, int margin) {
  std::vector<PackSize> cells;
  cells.reserve(sizes.size());
  for (const PackSize& s : sizes) cells.push_back({s.width + 2 * margin, s.height + 2 * margin});
  std::vector<size_t> order(sizes.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return cells[a].height != cells[b].height ? cells[a].height > cells[b].height
                                              : cells[a].width > cells[b].width;
  });

  PackResult result;
  result.rects.resize(sizes.size());
  if (sizes.empty()) return result;
  const int width = PageWidth(cells, maxSide);
  int x = 0, y = 0, shelf = 0;
  result.pages.push_back({width, 0});
  for (size_t i : order) {
    const PackSize& c = cells[i];
    if (x > 0 && x + c.width > width) {
      y += shelf;
      x = 0;
      shelf = 0;
    }
    if (y > 0 && y + c.height > maxSide) {
      result.pages.push_back({width, 0});
      x = y = shelf = 0;
    }
    const int page = int(result.pages.size()) - 1;
    result.rects[i] = {page, x + margin, y + margin};
    x += c.width;
    shelf = std::max(shelf, c.height);
    result.pages.back().height = std::max(result.pages.back().height, y + shelf);
  }
  return result;
}

}  // namespace engine
