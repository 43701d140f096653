#pragma once
// Draws a sprite at its object's transform on the play field: 100 sprite pixels per world unit
// at scale 1, centred on the sprite's pivot. Template fields: "sprite" (resource path, or
// "Atlas/Name#Sprite"), "color", "sortingOrder", "flipX", "flipY", "material" (resource path;
// none is the default look), "drawMode" (0 simple, 1 sliced), "size" (world units, sliced).
#include <memory>

#include "engine/render/Material.h"
#include "engine/render/Renderable.h"
#include "engine/render/Sprite.h"

namespace engine::json {
template <class>
class FieldList;
}

namespace engine {

enum class SpriteDrawMode { Simple = 0, Sliced = 1 };

// Sprites are flat, so a shadow cast one-sided or two-sided looks the same: a dark, soft copy
// of the picture under it, offset away from the light (top-left).
enum class ShadowCasting { Off, On, TwoSided };

class SpriteRenderer : public Renderable {
 public:
  std::shared_ptr<Sprite> sprite;
  Color color = Color::White();
  bool flipX = false, flipY = false;
  std::shared_ptr<Material> material;
  SpriteDrawMode drawMode = SpriteDrawMode::Simple;
  Vec2 size{1, 1};  // sliced only: the stretched size in world units
  ShadowCasting shadowCasting = ShadowCasting::Off;

  static const json::FieldList<SpriteRenderer>& Fields();
  bool IsGrey() const { return material && material->shading == Shading::Grey; }
  void Collect(DrawList& list, const View& view, int order, uint64_t sequence) override;
  using Renderable::Collect;
};

}  // namespace engine
