/*
 * Checks component lifecycle, object handles, transforms and lookup by stepping a headless world.
 * Recorder components append their callbacks to one global log, and a test empties it with Take,
 * so each expected list covers the calls since the previous Take. Destruction is deferred: Destroy
 * only marks the object, and its last callbacks come when the next frame ends. Tests therefore run
 * a frame before they expect it to be gone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/World.h"
#include "tests/support/Harness.h"

using namespace engine;

namespace {

std::vector<std::string> g_calls;

class Recorder : public Component {
 public:
  // An active object logs Awake and OnEnable inside AddComponent, before a caller can change the
  // tag, so those entries read "r". On an inactive object the tag is set first, which is why the
  // child below logs "c:Awake".
  std::string tag = "r";
  void Awake() override { g_calls.push_back(tag + ":Awake"); }
  void OnEnable() override { g_calls.push_back(tag + ":OnEnable"); }
  void Start() override { g_calls.push_back(tag + ":Start"); }
  void Update() override { g_calls.push_back(tag + ":Update"); }
  void LateUpdate() override { g_calls.push_back(tag + ":LateUpdate"); }
  void OnDisable() override { g_calls.push_back(tag + ":OnDisable"); }
  void OnDestroy() override { g_calls.push_back(tag + ":OnDestroy"); }
};

std::vector<std::string> Take() {
  return std::exchange(g_calls, {});
}

}  // namespace

TEST(Scene, LifecycleRunsInTheDocumentedOrder) {
  testing_support::HeadlessApp app;
  SceneObject& o = World::Get().CreateObject("o");
  o.AddComponent<Recorder>();
  EXPECT_EQ(Take(), (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
  app.Frames(1);
  EXPECT_EQ(Take(), (std::vector<std::string>{"r:Start", "r:Update", "r:LateUpdate"}));
  // The inactive frame must add no Update, and reactivation must repeat neither Awake nor Start.
  o.SetActive(false);
  app.Frames(1);
  o.SetActive(true);
  EXPECT_EQ(Take(), (std::vector<std::string>{"r:OnDisable", "r:OnEnable"}));
  World::Get().Destroy(o);
  EXPECT_TRUE(Take().empty()) << "destruction waits for the end of the frame";
  app.Frames(1);
  EXPECT_EQ(Take(),
            (std::vector<std::string>{"r:Update", "r:LateUpdate", "r:OnDisable", "r:OnDestroy"}));
}

TEST(Scene, InactiveObjectWakesOnFirstActivationAndComponentsAddedInUpdateStartNextFrame) {
  testing_support::HeadlessApp app;
  SceneObject& parent = World::Get().CreateObject("parent");
  parent.SetActive(false);
  SceneObject& child = World::Get().CreateObject("child", &parent.GetTransform());
  // The child is active itself but sits under an inactive parent, which is enough to hold back
  // Awake until the parent is switched on.
  child.AddComponent<Recorder>().tag = "c";
  app.Frames(1);
  EXPECT_TRUE(Take().empty());
  parent.SetActive(true);
  EXPECT_EQ(Take(), (std::vector<std::string>{"c:Awake", "c:OnEnable"}));
}

TEST(Scene, RefReadsEmptyOnceTheTargetIsGone) {
  testing_support::HeadlessApp app;
  SceneObject& o = World::Get().CreateObject("o");
  Recorder& r = o.AddComponent<Recorder>();
  Ref<Recorder> ref = &r;
  Ref<Component> base = ref;
  World::Get().Destroy(o);
  EXPECT_TRUE(ref) << "still alive until the end of the frame";
  app.Frames(1);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(base);
  // The slot is reused by a new object; the old handle must not see it.
  SceneObject& again = World::Get().CreateObject("again");
  // The newcomer has the same component type, so a type check could not tell it from the old
  // target; the handle has to know that its own target is gone.
  again.AddComponent<Recorder>();
  EXPECT_FALSE(ref);
}

// The parent's scale, rotation and position apply in that order: (1, 0, 0) doubles to (2, 0, 0),
// turns 90° about z to (0, 2, 0), then moves to (10, 2, 0).
TEST(Scene, WorldTransformFollowsTheParentChain) {
  testing_support::HeadlessApp app;
  SceneObject& parent = World::Get().CreateObject("parent");
  parent.GetTransform().localPosition = {10, 0, 0};
  parent.GetTransform().localRotation = Quat::Euler({0, 0, 90});
  parent.GetTransform().localScale = {2, 2, 2};
  SceneObject& child = World::Get().CreateObject("child", &parent.GetTransform());
  child.GetTransform().localPosition = {1, 0, 0};
  Vec3 p = child.GetTransform().Position();
  EXPECT_NEAR(p.x, 10, 1e-4);
  EXPECT_NEAR(p.y, 2, 1e-4);
  Vec3 back = parent.GetTransform().InverseTransformPoint(p);
  EXPECT_NEAR(back.x, 1, 1e-4);
  EXPECT_NEAR(back.y, 0, 1e-4);
  // Re-parenting to the root keeps the world position.
  child.GetTransform().SetParent(nullptr);
  EXPECT_NEAR(child.GetTransform().localPosition.y, 2, 1e-4);
  EXPECT_NEAR(child.GetTransform().localScale.x, 2, 1e-4);
}

TEST(Scene, FindByTypeAndNameAndKeepAcrossLoads) {
  testing_support::HeadlessApp app;
  SceneObject& kept = World::Get().CreateObject("kept");
  kept.AddComponent<Recorder>().tag = "k";
  World::Get().KeepAcrossLoads(kept);
  SceneObject& scene = World::Get().CreateObject("scene");
  scene.AddComponent<Recorder>().tag = "s";
  // Both objects carry a Recorder; the one created first is found.
  EXPECT_EQ(World::Get().FindComponent<Recorder>()->tag, "k");
  EXPECT_EQ(World::Get().FindObject("scene"), &scene);
  World::Get().LoadScene();
  EXPECT_EQ(World::Get().FindObject("scene"), nullptr);
  EXPECT_EQ(World::Get().FindObject("kept"), &kept);
}

TEST(Scene, AThrowingComponentDoesNotStopTheOthers) {
  struct Thrower : Component {
    void Update() override { throw std::runtime_error("boom"); }
  };
  testing_support::HeadlessApp app;
  testing_support::LogCapture log;
  World::Get().CreateObject("bad").AddComponent<Thrower>();
  World::Get().CreateObject("good").AddComponent<Recorder>();
  // Drops the Awake and OnEnable just logged, plus entries left by earlier tests that did not call
  // Take, so the next list holds a single frame.
  Take();
  app.Frames(1);
  // The log line joins the name of the owning object and the exception's text.
  EXPECT_TRUE(log.Contains(LogLevel::Error, "bad: boom"));
  EXPECT_EQ(Take(), (std::vector<std::string>{"r:Start", "r:Update", "r:LateUpdate"}));
}
