#pragma once
// Internal: the software renderer's pictures pre-scaled to the size they are drawn at. A window
// smaller than the design shows nearly every picture stretched; stretching one smoothly costs
// several times what laying its rows over the target costs, frame after frame, for a result
// that changes only with the picture or the output's scale. So a picture drawn at the same
// size in two frames running is stretched once into a copy of its own, and later frames lay
// that copy's rows like an unscaled picture's. Sizes that change every frame (a picture
// tweened larger) are never kept, and a changed texture's copies are never found again.
// The copies live in one block of twice the output's pixels and a table of fixed size, made
// once: when either is full, or the output's scale changes, every copy goes at once and the
// pictures still drawn are copied again over the next frames. So a frame allocates nothing,
// and memory the copies never reach is never touched.
#include <cstddef>
#include <cstdint>
#include <memory>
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

  ScaledPictures();
  // Once per frame (later calls in the same frame do nothing): a changed scale drops every
  // copy. `budget` is the texels the copies may take.
  void BeginFrame(int64_t frame, Vec2 scale, size_t budget);
  // The kept copy, `width` texels a row; null when there is none. `worthMaking` tells
  // whether the same picture was drawn at this size in the previous frame.
  const uint32_t* Find(const Key& key, bool* worthMaking);
  // Room for a new copy of width × height texels, kept from now on; null when it cannot be
  // kept (larger than the whole budget).
  uint32_t* Make(const Key& key);
  size_t KeptTexels() const { return used_; }
  void Clear();

 private:
  struct Entry {
    Key key;
    size_t hash = 0;
    size_t offset = 0;  // into the block
    bool used = false;
  };
  // Sightings of pictures not kept, also a fixed table (two keys sharing a slot only cost a
  // copy made a frame early or late).
  struct Sighting {
    size_t hash = 0;
    int64_t frame = -1;
  };
  static constexpr size_t kEntries = 4096;  // a power of two; kept at most half full
  static constexpr size_t kSightings = 4096;

  Entry* Slot(const Key& key, size_t hash);

  std::vector<Entry> entries_;
  std::vector<Sighting> sightings_;
  std::unique_ptr<uint32_t[]> block_;
  size_t capacity_ = 0, used_ = 0, count_ = 0;
  int64_t frame_ = -1;
  Vec2 scale_{1, 1};
};

}  // namespace engine::render_detail
