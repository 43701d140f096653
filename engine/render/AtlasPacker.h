#pragma once
// Shelf packing of rectangles into pages: rows (shelves) filled left to right, a rectangle
// going on the first shelf tall enough with room left, else on a new shelf. Each rectangle
// gets a transparent margin so that filtering at its edge never picks up a neighbour.
#include <optional>
#include <vector>

namespace engine {

struct PackSize {
  int width = 0, height = 0;
};

struct PackedRect {
  int page = 0, x = 0, y = 0;  // top-left corner of the picture itself (inside its margin)
};

class ShelfPacker {
 public:
  ShelfPacker(int width, int height, int margin)
      : width_(width), height_(height), margin_(margin) {}
  // Where a picture of this size goes (page 0), or nothing when the page is full.
  std::optional<PackedRect> Add(PackSize size);
  int UsedHeight() const { return used_; }

 private:
  struct Shelf {
    int y, height, x;
  };
  int width_, height_, margin_;
  int used_ = 0;
  std::vector<Shelf> shelves_;
};

struct PackResult {
  std::vector<PackedRect> rects;  // one per input, in input order
  std::vector<PackSize> pages;
};

// All at once, tallest first, into as few pages as the largest side allows. A picture larger
// than maxSide gets a page of its own, as large as it needs.
PackResult PackRects(const std::vector<PackSize>& sizes, int maxSide = 2048, int margin = 1);

}  // namespace engine
