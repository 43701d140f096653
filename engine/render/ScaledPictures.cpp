/*
 * Looks pictures up by hash in a linearly probed table whose entries hold offsets into one texel
 * block, filled front to back. BeginFrame comes first, as it sizes the block and sets the frame
 * Find compares sightings with. On a miss worth making, the caller gets room from Make and writes
 * the texels itself.
 */
#include "engine/render/ScaledPictures.h"

namespace engine::render_detail {
namespace {

size_t Combine(size_t seed, uint64_t v) {
  return seed ^ (size_t(v) + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2));
}

size_t HashOf(const ScaledPictures::Key& k) {
  size_t h = Combine(0, k.texture);
  for (int v : {k.x, k.y, k.w, k.h, k.width, k.height}) h = Combine(h, uint64_t(uint32_t(v)));
  return Combine(h, uint64_t(k.mirrorX) | uint64_t(k.mirrorY) << 1);
}

}  // namespace

ScaledPictures::ScaledPictures() : entries_(kEntries), sightings_(kSightings) {}

void ScaledPictures::BeginFrame(int64_t frame, Vec2 scale, size_t budget) {
  if (scale.x != scale_.x || scale.y != scale_.y) {
    Clear();
    scale_ = scale;
  }
  if (budget > capacity_) {
    // Left uninitialised: the system hands out only the pages the copies reach.
    block_.reset(new uint32_t[budget]);
    capacity_ = budget;
    // Old offsets point into the block just replaced, so their entries must go too.
    Clear();
  }
  frame_ = frame;
}

ScaledPictures::Entry* ScaledPictures::Slot(const Key& key, size_t hash) {
  // Ends because Make keeps half the slots free; entries are never removed singly, so a free slot
  // proves the key absent.
  for (size_t i = hash & (kEntries - 1);; i = (i + 1) & (kEntries - 1)) {
    Entry& e = entries_[i];
    if (!e.used || (e.hash == hash && e.key == key)) return &e;
  }
}

const uint32_t* ScaledPictures::Find(const Key& key, bool* worthMaking) {
  *worthMaking = false;
  const size_t hash = HashOf(key);
  if (const Entry* e = Slot(key, hash); e->used) return block_.get() + e->offset;
  Sighting& seen = sightings_[hash % kSightings];
  *worthMaking = seen.hash == hash && seen.frame == frame_ - 1;
  // A repeat within one frame leaves the sighting alone.
  if (seen.hash != hash || seen.frame != frame_) seen = {hash, frame_};
  return nullptr;
}

uint32_t* ScaledPictures::Make(const Key& key) {
  const size_t size = size_t(key.width) * size_t(key.height);
  if (size > capacity_) return nullptr;
  // With 2048 entries kept, 2 * 2049 exceeds 4096, so the next copy empties the table first.
  if (used_ + size > capacity_ || 2 * (count_ + 1) > kEntries) Clear();
  const size_t hash = HashOf(key);
  Entry* e = Slot(key, hash);
  *e = {key, hash, used_, true};
  used_ += size;
  ++count_;
  return block_.get() + e->offset;
}

void ScaledPictures::Clear() {
  for (Entry& e : entries_) e.used = false;
  used_ = 0;
  count_ = 0;
}

}  // namespace engine::render_detail
