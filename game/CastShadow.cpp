/*
 * Sets the shadow mode on waking; without a sprite renderer nothing happens.
 */
#include "game/CastShadow.h"

#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"

void CastShadow::Awake() {
  if (auto* sprite = Owner().GetComponent<engine::SpriteRenderer>())
    sprite->shadowCasting = engine::ShadowCasting::TwoSided;
}
