/*
 * Lists the serialised fields of a sprite renderer and turns the sprite into quads for the draw
 * list. Collect rejects what cannot be seen, opens one item with a single texture, then has
 * EmitSprite add the optional shadow and the picture itself. Both pass through the same mirroring,
 * so a flipped sprite casts a flipped shadow.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/render/RenderCodecs.h"
#include "engine/render/SpriteMesh.h"
#include "engine/render/WorldMapping.h"

namespace engine {

const json::FieldList<SpriteRenderer>& SpriteRenderer::Fields() {
  static const json::FieldList<SpriteRenderer> fields =
      json::FieldList<SpriteRenderer>()
          .Add("sprite", &SpriteRenderer::sprite)
          .Add("color", &SpriteRenderer::color)
          .Add("sortingOrder", &SpriteRenderer::sortingOrder)
          .Add("flipX", &SpriteRenderer::flipX)
          .Add("flipY", &SpriteRenderer::flipY)
          .Add("material", &SpriteRenderer::material)
          .Add("drawMode", &SpriteRenderer::drawMode)
          .Add("size", &SpriteRenderer::size);
  return fields;
}

void SpriteRenderer::Collect(DrawList& list, const View& view, int order, uint64_t sequence) {
  if (!sprite || color.a <= 0) return;
  render_detail::WorldMapping map(GetTransform(), view);
  if (!view.InDepthRange(view.WorldToScreen(map.position).z)) return;
  // The grey copy has the size of the coloured texture, so the coordinates EmitSprite derives from
  // the sprite's own texture fit either one.
  const Texture& texture = IsGrey() ? sprite->GetTexture().Grey() : sprite->GetTexture();
  list.BeginItem(order, sequence, &texture);
  SpriteShape shape;
  shape.sliced = drawMode == SpriteDrawMode::Sliced;
  shape.size = shape.sliced ? size : sprite->WorldSize();
  shape.unitsPerPixel = 1 / Sprite::kPixelsPerUnit;
  shape.color = color;
  // Flipping mirrors the picture about its pivot.
  const Vec2 mirror{flipX ? -1.0f : 1.0f, flipY ? -1.0f : 1.0f};
  // The shadow goes in first so that the picture covers it; at colour alpha 0.5 its own alpha is
  // 0.15.
  if (shadowCasting != ShadowCasting::Off) {
    // Same picture, darkened and offset in world space so it stays put as the sprite spins.
    render_detail::WorldMapping shadowMap = map;
    shadowMap.position = shadowMap.position + Vec3{0.08f, -0.12f, 0};
    SpriteShape shadow = shape;
    shadow.color = Color{0, 0, 0, color.a * 0.3f};
    EmitSprite(list, *sprite, shadow, [&](Vec2 p) {
      return shadowMap(Vec2{p.x * mirror.x, p.y * mirror.y});
    });
  }
  EmitSprite(list, *sprite, shape, [&](Vec2 p) {
    return map(Vec2{p.x * mirror.x, p.y * mirror.y});
  });
}

}  // namespace engine
