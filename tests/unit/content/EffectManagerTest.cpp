// Pooled effects and the three effect templates the game plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "content/EffectManager.h"
#include "engine/render/ParticleSystem.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "engine/templates/Template.h"
#include "tests/unit/content/ContentFixture.h"

namespace {

using engine::ParticleSystem;
using engine::SceneObject;

constexpr const char* kSpurt = "Prefabs/Effects/SpurtEffect";

class EffectManagerTest : public content_test::ContentFixture {
 protected:
  EffectManager& Effects() { return EffectManager::Instance(); }
};

TEST_F(EffectManagerTest, OverlappingEffectsUseTwoObjectsAndAnExpiredOneIsReused) {
  EffectBuffer first = Effects().PlayEffect(kSpurt, {1, 2, 0}, 1);
  Frames(5);  // 0.33 s
  EffectBuffer second = Effects().PlayEffect(kSpurt, {-1, 0, 0}, 1);
  ASSERT_TRUE(first.SceneObject && second.SceneObject);
  // The first effect is still lent at 0.33 s, so the second call cannot take its object.
  EXPECT_NE(first.SceneObject.Get(), second.SceneObject.Get());
  EXPECT_EQ(first.SceneObject->Name(), "SpurtEffect(Clone)");
  EXPECT_EQ(first.SceneObject->Parent()->Name(), "EffectPools");

  Frames(11);  // 1.07 s: the first has expired, the second not yet
  EXPECT_FALSE(first.SceneObject->ActiveSelf());
  EXPECT_TRUE(second.SceneObject->ActiveSelf());
  // Only returned objects count as idle, so the second effect, 11 steps or 0.73 s into its one
  // second, is left out.
  EXPECT_EQ(Effects().IdleCount(kSpurt), 1);

  // The new position differs from the first one, so the checks below show that a reused object is
  // moved and not left at (1, 2).
  EffectBuffer third = Effects().PlayEffect(kSpurt, {3, -4, 0}, 1);
  EXPECT_EQ(third.SceneObject.Get(), first.SceneObject.Get());
  EXPECT_EQ(third.Effect.Get(), first.Effect.Get());
  EXPECT_TRUE(third.SceneObject->ActiveSelf());
  EXPECT_TRUE(third.Effect->IsPlaying());
  const engine::Vec3 at = third.SceneObject->GetTransform().Position();
  EXPECT_FLOAT_EQ(at.x, 3);
  EXPECT_FLOAT_EQ(at.y, -4);
  EXPECT_EQ(Effects().IdleCount(kSpurt), 0);
  // The particle count is read after a step, which gives the restarted system time to emit.
  Frames(1);
  EXPECT_GT(third.Effect->ParticleCount(), 0) << "the reused effect emits again";
}

TEST_F(EffectManagerTest, AMissingTemplateGivesAnEmptyBuffer) {
  EffectBuffer none = Effects().PlayEffect("Prefabs/Effects/NoSuchEffect", {}, 1);
  EXPECT_FALSE(none.SceneObject);
  EXPECT_FALSE(none.Effect);
  // 20 steps are 1.33 s, past the one second asked for, so a timed return that pooled an empty
  // buffer would show in the idle count.
  Frames(20);
  EXPECT_EQ(Effects().IdleCount("Prefabs/Effects/NoSuchEffect"), 0);
}

TEST_F(EffectManagerTest, AnEffectDestroyedWhileLentIsNotPooled) {
  EffectBuffer lent = Effects().PlayEffect(kSpurt, {}, 1);
  // Destroyed from outside before its second is up, so the timed return finds the object gone and
  // must not add it to the pool.
  engine::World::Get().Destroy(*lent.SceneObject);
  Frames(20);
  EXPECT_EQ(Effects().IdleCount(kSpurt), 0);
  // With nothing idle, the next call has to build a new object from the template.
  EffectBuffer fresh = Effects().PlayEffect(kSpurt, {}, 1);
  EXPECT_TRUE(fresh.SceneObject);
}

// What the game relies on: every sprite resolves, the first particle system plays the rest,
// nothing loops or outlives the time the effect is lent for, and the juice has four systems
// (its dye fills four slots).
TEST_F(EffectManagerTest, TheEffectTemplatesAreWhatTheGameExpects) {
  // lentFor is in seconds; systems counts the particle system on the root together with those on
  // its children.
  struct Case {
    const char* path;
    float lentFor;
    size_t systems;
  } cases[] = {{"Prefabs/Effects/BombExplode", 1, 5},
               {"Prefabs/Effects/SpurtEffect", 3, 4},
               {"Prefabs/Effects/KnifeLight", 1, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Loaded and instantiated directly, without the effect manager, so the template is checked as
    // it is stored.
    auto model = engine::Resources::Load<engine::Template>(c.path);
    ASSERT_NE(model, nullptr);
    SceneObject* object = engine::Instantiate(*model);
    ASSERT_NE(object, nullptr);
    std::vector<ParticleSystem*> systems;
    object->GetComponentsInChildren(systems, true);
    ASSERT_EQ(systems.size(), c.systems);
    // The root's own system must come first in the list, since it is the one that plays the rest.
    EXPECT_EQ(object->GetComponent<ParticleSystem>(), systems.front());
    for (const ParticleSystem* s : systems) {
      EXPECT_NE(s->sprite, nullptr);
      EXPECT_FALSE(s->loop);
      // A particle born at the very end of the duration can live for startLifetime.max more, so
      // the sum has to fit into the lent time: at most 1 for KnifeLight, 3 for SpurtEffect.
      EXPECT_LE(s->duration + s->startLifetime.max, c.lentFor);
    }
    engine::World::Get().Destroy(*object);
  }
}

}  // namespace
