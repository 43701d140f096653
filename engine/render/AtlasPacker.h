#pragma once
// Shelf packing of rectangles into a few pages: tallest first, rows left to right, a new page
// when one would grow past the largest side. Each rectangle gets a transparent margin so that
// filtering at its edge never picks up a neighbour.
#include <vector>

namespace engine {

struct PackSize {
  int width = 0, height = 0;
};

struct PackedRect {
  int page = 0, x = 0, y = 0;  // top-left corner of the picture itself (inside its margin)
};

struct PackResult {
  std::vector<PackedRect> rects;  // one per input, in input order
  std::vector<PackSize> pages;
};

// A picture larger than maxSide gets a page of its own, as large as it needs.
PackResult PackRects(const std::vector<PackSize>& sizes, int maxSide = 2048, int margin = 1);

}  // namespace engine
