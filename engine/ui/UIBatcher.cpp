#include "engine/ui/UIBatcher.h"

#include <algorithm>
#include <limits>

namespace engine::ui_detail {
namespace {

// Past this many items a pass keeps the order it was given: arranging compares every pair.
constexpr size_t kMaxArranged = 2048;
// Screen pixels added around an item's bounds: SDL rounds blitted rectangles to whole pixels,
// so items that only touch may still share a row or column of pixels.
constexpr float kSlack = 1;

}  // namespace

void UIBatcher::Begin(const Texture* texture) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  items_.push_back({texture, uint32_t(vertices_.size()), 0, inf, inf, -inf, -inf, 0, 0});
}

void UIBatcher::AddQuad(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d) {
  if (items_.empty()) return;
  vertices_.insert(vertices_.end(), {a, b, c, d});
  Item& item = items_.back();
  item.vertexCount += 4;
  for (const Vertex* v : {&a, &b, &c, &d}) {
    item.x0 = std::min(item.x0, v->x), item.x1 = std::max(item.x1, v->x);
    item.y0 = std::min(item.y0, v->y), item.y1 = std::max(item.y1, v->y);
  }
}

uint32_t UIBatcher::RankOf(const Texture* texture) {
  const auto it = std::find(textures_.begin(), textures_.end(), texture);
  if (it != textures_.end()) return uint32_t(it - textures_.begin());
  textures_.push_back(texture);
  return uint32_t(textures_.size() - 1);
}

// Each item's depth: one more than every earlier item it overlaps on another texture, the same
// as those on its own. Drawn by (depth, texture, given order), overlapping items keep their
// order (a later one is deeper, or as deep on the same texture), and items of one depth on
// different textures never overlap, so their order does not show.
void UIBatcher::Arrange() {
  keys_.clear();
  textures_.clear();
  const bool arrange = items_.size() <= kMaxArranged;
  for (uint32_t i = 0; i < items_.size(); ++i) {
    Item& item = items_[i];
    if (item.vertexCount == 0) continue;
    item.rank = RankOf(item.texture);
    for (uint32_t j = 0; arrange && j < i; ++j) {
      const Item& e = items_[j];
      if (e.vertexCount == 0 || e.x0 >= item.x1 + kSlack || item.x0 >= e.x1 + kSlack ||
          e.y0 >= item.y1 + kSlack || item.y0 >= e.y1 + kSlack)
        continue;
      item.depth = std::max(item.depth, e.depth + (e.texture == item.texture ? 0u : 1u));
    }
    if (!arrange) item.depth = i;
    keys_.push_back(uint64_t(item.depth) << 44 | uint64_t(item.rank) << 24 | i);
  }
  std::sort(keys_.begin(), keys_.end());
}

uint64_t UIBatcher::Flush() {
  Arrange();
  for (uint64_t key : keys_) {
    const Item& item = items_[key & 0xFFFFFF];
    list_.BeginItem(0, sequence_++, item.texture);
    for (uint32_t v = item.firstVertex; v < item.firstVertex + item.vertexCount; v += 4)
      list_.AddQuad(vertices_[v], vertices_[v + 1], vertices_[v + 2], vertices_[v + 3]);
  }
  items_.clear();
  vertices_.clear();
  return sequence_++;
}

}  // namespace engine::ui_detail
