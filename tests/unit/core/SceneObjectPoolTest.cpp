/*
 * Scene objects are fetched by template path, released, and fetched again, with their names,
 * parents and idle counts checked on the way. A released object is filed under a kind, normally
 * derived from its name, and a later fetch of that kind takes it back before building a new one.
 * Templates have their own cache, keyed by kind and emptied when it would outgrow its limit. The
 * expected counts hold only if the singleton pool starts a test empty.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/SceneObjectPool.h"
#include "core/Utils.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "engine/templates/ComponentRegistry.h"
#include "tests/support/Harness.h"
#include "tests/unit/core/Frames.h"

namespace {

struct CoresvcTag : engine::Component {};

class ScenePool : public testing::Test {
 protected:
  // Runs after the pool reference below is bound, so the pool exists before the resource roots are
  // set. Both roots and component name must be in place before the first template is loaded.
  void SetUp() override {
    engine::Resources::SetRoots({CORESVC_FIXTURES});
    engine::ComponentRegistry::Register<CoresvcTag>("CoresvcTag");
  }
  SceneObjectPool& pool = SceneObjectPool::Instance();
};

TEST_F(ScenePool, GetsBuildUnderTheKindsHolderAndAReleasedObjectComesBack) {
  engine::SceneObject* a = pool.Get("Pool/Apple");
  engine::SceneObject* b = pool.Get("Pool/Apple");
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->Name(), "Apple(Clone)");
  ASSERT_TRUE(a->Parent());
  // The last part of the path gives the kind: "Pool/Apple" becomes Apple, its objects
  // "Apple(Clone)" and their holder "ApplePool", which sits under the root "ObjectPool".
  EXPECT_EQ(a->Parent()->Name(), "ApplePool");
  EXPECT_EQ(b->Parent(), a->Parent());
  engine::SceneObject* root = a->Parent()->Parent();
  ASSERT_TRUE(root);
  EXPECT_EQ(root->Name(), "ObjectPool");
  EXPECT_TRUE(engine::World::Get().IsKeptAcrossLoads(*root));

  pool.Release(a);
  EXPECT_FALSE(a->ActiveSelf());
  // The suffix "(Clone)" has seven characters; cutting it from "Apple(Clone)" leaves the kind
  // Apple.
  EXPECT_EQ(pool.IdleCount("Apple"), 1);
  engine::SceneObject* again = pool.Get("Pool/Apple");
  EXPECT_EQ(again, a);
  EXPECT_TRUE(again->ActiveSelf());
  EXPECT_EQ(pool.IdleCount("Apple"), 0);
}

TEST_F(ScenePool, AnIdleObjectKeepsItsParentAndNewOnesGoUnderTheGivenOne) {
  engine::SceneObject& menu = engine::World::Get().CreateObject("Menu");
  engine::SceneObject* made = pool.Get("Pool/Bomb", &menu.GetTransform());
  ASSERT_TRUE(made);
  EXPECT_EQ(made->Parent(), &menu);
  pool.Release(made);
  engine::SceneObject& other = engine::World::Get().CreateObject("Other");
  // The parent argument counts only when an object is built. A reused one stays where it was, so
  // callers that need another parent must move it themselves.
  EXPECT_EQ(pool.Get("Pool/Bomb", &other.GetTransform()), made);
  EXPECT_EQ(made->Parent(), &menu);
}

TEST_F(ScenePool, ReleasingTwiceIsLoggedOnceAndKeepsOneEntry) {
  testing_support::LogCapture log;
  engine::SceneObject* a = pool.Get("Pool/Bomb");
  pool.Release(a);
  pool.Release(a);
  // Counted before the null release below, which logs an error of its own.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  EXPECT_TRUE(
      log.Contains("Internal error. Trying to destroy object that is already released to pool."));
  EXPECT_EQ(pool.IdleCount("Bomb"), 1);
  pool.Release(nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Null"));
}

TEST_F(ScenePool, TheKindComesFromTheNameLessItsLastSevenCharacters) {
  engine::SceneObject* a = pool.Get("Pool/Bomb");
  a->SetName("Watermelon");  // no instance suffix: filed under a wrong kind, unchecked
  pool.Release(a);
  // "Watermelon" has ten characters, and ten less seven leaves "Wat". The Bomb kind thus has
  // nothing idle, and the next Get builds a new object.
  EXPECT_EQ(pool.IdleCount("Wat"), 1);
  engine::SceneObject* b = pool.Get("Pool/Bomb");
  b->SetName("Kiwi");  // shorter than the suffix: filed under its own name
  pool.Release(b);
  EXPECT_EQ(pool.IdleCount("Kiwi"), 1);
  engine::SceneObject* c = pool.Get("Pool/Bomb");
  // Here the caller names the kind, and the object's name plays no part.
  pool.ReleaseObject(c, "Fruit");
  EXPECT_EQ(pool.IdleCount("Fruit"), 1);
}

TEST_F(ScenePool, AnIdleObjectDestroyedMeanwhileIsReplaced) {
  engine::SceneObject* a = pool.Get("Pool/Bomb");
  pool.Release(a);
  engine::World::Get().Destroy(*a);
  // Destroy only takes effect when the frame flushes. After that a must not be touched, while the
  // pool still has an entry for it that Get has to pass over.
  coresvc::Frame(0.1);
  engine::SceneObject* b = pool.Get("Pool/Bomb");
  ASSERT_TRUE(b);
  EXPECT_TRUE(b->ActiveSelf());
  EXPECT_EQ(b->Name(), "Bomb(Clone)");
}

TEST_F(ScenePool, TheTwentyFirstTemplateEmptiesTheCache) {
  EXPECT_EQ(pool.MaxModelCount(), 20);
  // All twenty kinds share one path, which shows that the cache is keyed by kind.
  for (int i = 1; i <= 20; ++i)
    ASSERT_TRUE(pool.GetTemplates("Kind" + std::to_string(i), "Pool/Bomb"));
  EXPECT_EQ(pool.ModelCount(), 20);
  EXPECT_TRUE(pool.GetTemplates("Kind1", "Pool/Bomb")) << "a cached kind does not count twice";
  EXPECT_EQ(pool.ModelCount(), 20);
  ASSERT_TRUE(pool.GetTemplates("Kind21", "Pool/Bomb"));
  // The cache was full at 20, so it is emptied first and then takes Kind21 alone.
  EXPECT_EQ(pool.ModelCount(), 1);
  pool.SetMaxModelCount(2);
  pool.GetTemplates("Kind22", "Pool/Bomb");
  pool.GetTemplates("Kind23", "Pool/Bomb");
  // From 1, Kind22 brings the count to the new limit of 2; Kind23 empties the cache and is stored
  // as the only entry.
  EXPECT_EQ(pool.ModelCount(), 1);
}

TEST_F(ScenePool, AMissingOrBrokenTemplateIsLoggedAndRemembered) {
  testing_support::LogCapture log;
  EXPECT_EQ(pool.Get("Pool/Nothing"), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Load Error: Path:Pool/Nothing"));
  EXPECT_EQ(pool.Get("Pool/Broken"), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Load Error: Path:Pool/Broken"));
  // An unchanged line count after the next Get shows that the failure itself was cached, as
  // another load would log again.
  size_t lines = log.Lines().size();
  EXPECT_EQ(pool.Get("Pool/Nothing"), nullptr);
  EXPECT_EQ(log.Lines().size(), lines) << "no second load attempt";
}

TEST_F(ScenePool, PoolGetAnswersTheObjectsComponent) {
  CoresvcTag* tag = Utils::Pool_Get<CoresvcTag>(this, "Pool/Tagged");
  ASSERT_TRUE(tag);
  EXPECT_EQ(tag->Owner().Name(), "Tagged(Clone)");
  // The object can be built but has no such component, so the answer is null.
  EXPECT_EQ(Utils::Pool_Get<CoresvcTag>(this, "Pool/Bomb"), nullptr);
  Utils::Pool_Release(this, &tag->Owner());
  EXPECT_EQ(pool.IdleCount("Tagged"), 1);
}

}  // namespace
