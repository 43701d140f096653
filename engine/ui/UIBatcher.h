#pragma once
// Internal: the interface pass's draw items, held back until the pass ends (or a renderable
// drawn between graphics comes) and then handed to the DrawList in an order that puts more of
// them in one draw call. Labels and images alternate down a page (a button's picture, its label,
// the next button's picture...), which on their own would change texture at every item: here an
// item goes as early as the items it overlaps allow, so the pictures of every button draw in one
// run and their labels in the next. Items that overlap keep their order unless they share a
// texture and nothing between them overlaps, so the frame looks the same.
#include <cstdint>
#include <vector>

#include "engine/render/DrawList.h"

namespace engine::ui_detail {

class UIBatcher {
 public:
  explicit UIBatcher(DrawList& list) : list_(list) {}

  // A new frame: sequence numbers start again.
  void Reset() { sequence_ = 0; }
  // Starts the next item (a null texture draws the vertex colours alone).
  void Begin(const Texture* texture);
  void AddQuad(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d);
  // Hands every held item to the list; the sequence number that follows them (for a renderable
  // to draw after them).
  uint64_t Flush();

 private:
  struct Item {
    const Texture* texture;
    uint32_t firstVertex, vertexCount;
    float x0, y0, x1, y1;  // screen bounds of its quads
    uint32_t depth, rank;
  };
  void Arrange();
  uint32_t RankOf(const Texture* texture);

  DrawList& list_;
  uint64_t sequence_ = 0;
  std::vector<Item> items_;
  std::vector<Vertex> vertices_;
  std::vector<uint64_t> keys_;
  std::vector<const Texture*> textures_;
};

}  // namespace engine::ui_detail
