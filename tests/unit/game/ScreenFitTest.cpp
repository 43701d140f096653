// The camera fit: the design is 10.8 units wide; narrower screens see more height, wider ones
// keep the design height.
#include <gtest/gtest.h>

#include "engine/render/SpriteRenderer.h"
#include "engine/scene/World.h"
#include "game/AdaptionMode.h"
#include "game/CastShadow.h"

TEST(ScreenFit, NarrowScreensKeepTheWidthWideOnesTheHeight) {
  struct Case {
    float width, height, size;
  };
  const Case cases[] = {
      {1080, 1920, 9.6f}, {1080, 2340, 11.7f}, {720, 1600, 12.0f}, {1536, 2048, 9.6f}};
  const ScreenFit fit;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    EXPECT_NEAR(fit.OrthographicSize(c.width, c.height), c.size, 1e-4f);
  }
}

TEST(CastShadow, MakesItsSpriteCastATwoSidedShadowWhenCreated) {
  engine::SceneObject& object = engine::World::Get().CreateObject("Shadowed");
  auto& sprite = object.AddComponent<engine::SpriteRenderer>();
  object.AddComponent<CastShadow>();
  EXPECT_EQ(sprite.shadowCasting, engine::ShadowCasting::TwoSided);
  engine::SceneObject& bare = engine::World::Get().CreateObject("NoSprite");
  bare.AddComponent<CastShadow>();  // nothing to change, no fault
}
