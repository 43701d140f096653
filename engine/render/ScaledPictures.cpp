#include "engine/render/ScaledPictures.h"

namespace engine::render_detail {
namespace {

// A copy left undrawn this many frames goes (a page closed, a picture swapped).
constexpr int64_t kIdleFrames = 90;

size_t Combine(size_t seed, uint64_t v) {
  return seed ^ (size_t(v) + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2));
}

}  // namespace

size_t ScaledPictures::Hash::operator()(const Key& k) const {
  size_t h = Combine(0, k.texture);
  for (int v : {k.x, k.y, k.w, k.h, k.width, k.height}) h = Combine(h, uint64_t(uint32_t(v)));
  return Combine(h, uint64_t(k.mirrorX) | uint64_t(k.mirrorY) << 1);
}

void ScaledPictures::BeginFrame(int64_t frame, Vec2 scale, size_t budget) {
  budget_ = budget;
  if (scale.x != scale_.x || scale.y != scale_.y) {
    Clear();
    scale_ = scale;
  }
  if (frame == frame_) return;
  frame_ = frame;
  for (auto it = kept_.begin(); it != kept_.end();) {
    if (it->second.lastUsed + kIdleFrames < frame) {
      texels_ -= it->second.pixels.size();
      it = kept_.erase(it);
    } else {
      ++it;
    }
  }
}

const uint32_t* ScaledPictures::Find(const Key& key, bool* worthMaking) {
  *worthMaking = false;
  const size_t hash = Hash{}(key);
  if (auto it = kept_.find(key); it != kept_.end()) {
    it->second.lastUsed = frame_;
    return it->second.pixels.data();
  }
  Sighting& seen = sightings_[hash % kSightings];
  const bool lastFrame = seen.hash == hash && seen.frame == frame_ - 1;
  if (seen.hash != hash || seen.frame != frame_) seen = {hash, frame_};
  *worthMaking = lastFrame && texels_ + size_t(key.width) * size_t(key.height) <= budget_;
  return nullptr;
}

uint32_t* ScaledPictures::Make(const Key& key) {
  Entry& entry = kept_[key];
  const size_t size = size_t(key.width) * size_t(key.height);
  texels_ += size - entry.pixels.size();
  entry.pixels.assign(size, 0);
  entry.lastUsed = frame_;
  return entry.pixels.data();
}

void ScaledPictures::Clear() {
  kept_.clear();
  texels_ = 0;
}

}  // namespace engine::render_detail
