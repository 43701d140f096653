#pragma once
// A picture to draw: a region of a texture with a pivot and an optional nine-slice border.
// Loaded by resource path ("Sprites/Entity/Bomb" → resources/Sprites/Entity/Bomb.svg, drawn at
// the SVG's own width × height in pixels) or handed out by a SpriteAtlas. On the play field
// 100 pixels make one world unit.
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"

namespace engine {

// Nine-slice insets in pixels: these edges keep their size when the sprite is stretched.
struct SpriteBorder {
  float left = 0, top = 0, right = 0, bottom = 0;
  bool Empty() const { return left <= 0 && top <= 0 && right <= 0 && bottom <= 0; }
};

class Sprite {
 public:
  static constexpr float kPixelsPerUnit = 100;

  // region: pixels of the texture, top-left origin; pivot: fraction of the size from the
  // bottom-left corner ((0.5, 0.5) is the centre).
  Sprite(std::string name, std::shared_ptr<const Texture> texture, Rect region,
         Vec2 pivot = {0.5f, 0.5f}, SpriteBorder border = {}, std::string resourcePath = {});

  const std::string& Name() const { return name_; }
  const Texture& GetTexture() const { return *texture_; }
  const std::shared_ptr<const Texture>& TexturePtr() const { return texture_; }
  Rect Region() const { return region_; }
  Vec2 Pivot() const { return pivot_; }
  SpriteBorder Border() const { return border_; }
  // Size in pixels, and in world units at kPixelsPerUnit.
  Vec2 Size() const { return {region_.width, region_.height}; }
  Vec2 WorldSize() const {
    return {region_.width / kPixelsPerUnit, region_.height / kPixelsPerUnit};
  }
  // How templates refer to this sprite: a resource path, or "Atlas/Name#Sprite" for a sprite
  // of an atlas; empty for sprites made at run time (those are not written to templates).
  const std::string& ResourcePath() const { return resourcePath_; }

  // The same picture under another name and reference.
  std::shared_ptr<Sprite> Copy(std::string name, std::string resourcePath) const;

 private:
  std::string name_;
  std::shared_ptr<const Texture> texture_;
  Rect region_;
  Vec2 pivot_;
  SpriteBorder border_;
  std::string resourcePath_;
};

template <>
struct ResourceType<Sprite> {
  static constexpr const char* kName = "sprite";
  static std::vector<std::string> Extensions() { return {".svg", ".png"}; }
  static std::shared_ptr<Sprite> Load(const std::string& file, const std::string& resourcePath);
};

}  // namespace engine
