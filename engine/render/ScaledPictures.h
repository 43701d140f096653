#pragma once
// Internal: the software renderer's pictures pre-scaled to the size they are drawn at. A window
// smaller than the design shows nearly every picture stretched; stretching one smoothly costs
// several times what laying its rows over the target costs, frame after frame, for a result
// that changes only with the picture or the output's scale. So a picture drawn at the same
// size in two frames running is stretched once into a copy of its own, and later frames lay
// that copy's rows like an unscaled picture's. Sizes that change every frame (a picture
// tweened larger) are never kept; a changed output scale, a changed texture or a picture left
// undrawn for a while drops the copy; the copies together stay within a budget of texels.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/math/Math.h"

namespace engine::render_detail {

class ScaledPictures {
 public:
  struct Key {
    uint64_t texture = 0;            // the texture's stamp
    int x = 0, y = 0, w = 0, h = 0;  // its texels
    int width = 0, height = 0;       // drawn at this many pixels
    bool mirrorX = false, mirrorY = false;
    bool operator==(const Key&) const = default;
  };

  // Once per frame (later calls in the same frame do nothing): a changed scale drops every
  // copy, a copy not drawn for a while goes. `budget` caps the texels kept.
  void BeginFrame(int64_t frame, Vec2 scale, size_t budget);
  // The kept copy, `width` texels a row; null when there is none. `worthMaking` tells
  // whether the same picture was drawn at this size in the previous frame and fits the budget.
  const uint32_t* Find(const Key& key, bool* worthMaking);
  // Room for a new copy of width × height texels, kept from now on.
  uint32_t* Make(const Key& key);
  size_t KeptTexels() const { return texels_; }
  void Clear();

 private:
  struct Hash {
    size_t operator()(const Key& k) const;
  };
  struct Entry {
    std::vector<uint32_t> pixels;
    int64_t lastUsed = 0;
  };
  // Sightings of pictures not kept: a fixed table, so that a size changing every frame costs
  // no allocation (two keys sharing a slot only cost a copy made a frame early or late).
  struct Sighting {
    size_t hash = 0;
    int64_t frame = -1;
  };
  static constexpr size_t kSightings = 4096;

  std::unordered_map<Key, Entry, Hash> kept_;
  std::vector<Sighting> sightings_ = std::vector<Sighting>(kSightings);
  int64_t frame_ = -1;
  Vec2 scale_{1, 1};
  size_t texels_ = 0, budget_ = 0;
};

}  // namespace engine::render_detail
