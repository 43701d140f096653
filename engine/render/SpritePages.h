#pragma once
// Internal: sprites loaded one by one by resource path share a few large textures, so that a
// field of different sprites still draws in few draw calls. Pictures larger than kMaxSide on
// either side keep a texture of their own.
#include <memory>
#include <optional>

#include "engine/math/Math.h"
#include "engine/render/Texture.h"

namespace engine::render_detail {

struct SharedPlace {
  std::shared_ptr<const Texture> page;
  Rect region;
};

constexpr int kMaxSide = 512;

// Copies the picture into a shared page; nothing when it is too large to share.
std::optional<SharedPlace> PlaceInSharedPage(const Texture& picture);

}  // namespace engine::render_detail
