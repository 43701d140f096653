// An animator on an object tree, driven frame by frame at 8 frames a second (0.125 s, exact in
// binary, so frame k of a state samples exactly k × 0.125 s).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/anim/AlphaTarget.h"
#include "engine/anim/AnimComponents.h"
#include "engine/anim/Animator.h"
#include "engine/json/FieldList.h"
#include "engine/scene/World.h"
#include "engine/templates/ComponentRegistry.h"
#include "engine/templates/Template.h"
#include "engine/time/Time.h"
#include "tests/support/Harness.h"

using namespace engine;

namespace {

// Keeps the last alpha the animator handed over. It starts at -1, outside the 0 to 1 of the keys,
// so a value that was never written can't pass for a sampled one.
struct Fader : Component, AlphaTarget {
  float alpha = -1;
  void SetAlpha(float a) override { alpha = a; }
};

// Spread: over 1 s, Panel moves to (8, 16), grows from 1 to 3 after 0.5 s, fades in over
// 0.5 s, and shows its Badge from 0.25 s; then Hold (looping) by exit time.
const char* kMenu = R"({
  "defaultState": "Idle",
  "states": [
    {"name": "Idle", "tracks": [{"path": "Panel", "property": "alpha", "keys": [[0, 0]]}]},
    {"name": "Spread", "length": 1, "tracks": [
      {"path": "Panel", "property": "position", "keys": [[0, [0, 0]], [1, [8, 16]]]},
      {"path": "Panel", "property": "scale", "keys": [[0.5, [1, 1, 1]], [1, [3, 3, 3]]]},
      {"path": "Panel", "property": "alpha", "keys": [[0, 0], [0.5, 1]]},
      {"path": "Panel/Badge", "property": "active", "keys": [[0, false], [0.25, true]]}]},
    {"name": "Hold", "length": 0.5, "loop": true, "tracks": []}
  ],
  "transitions": [
    {"from": "*", "to": "Spread", "trigger": "Spread"},
    {"from": "Spread", "to": "Hold"}
  ]
})";

// The animator sits on the root, and track paths are resolved from there: "Panel" reaches the
// child with the Fader, "Panel/Badge" the grandchild.
const char* kPage = R"({
  "name": "Page",
  "components": [{"type": "Animator", "controller": "Animations/Menu"}],
  "children": [{"name": "Panel", "components": [{"type": "Fader"}],
                "children": [{"name": "Badge"}]}]
})";

class AnimatorTest : public ::testing::Test {
 protected:
  // The order matters: the controller file and the root come first so that "Animations/Menu" can
  // be found, and the component types are registered before the page text that names them is read.
  AnimatorTest() {
    root_ =
        std::filesystem::temp_directory_path() / ("redslice-anim-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root_ / "Animations");
    std::ofstream(root_ / "Animations" / "Menu.json") << kMenu;
    Resources::SetRoots({root_.string()});
    RegisterAnimComponents();
    ComponentRegistry::Register<Fader>("Fader");
    page_ = Template::FromText(kPage, "Page");
    app.Frames(1);  // the first frame has no delta
  }
  ~AnimatorTest() override {
    // The time scale is shared by the whole process, and the pause test leaves it at 0; without
    // this reset the tests after it would run with a stopped clock.
    Time::SetTimeScale(1);
    std::filesystem::remove_all(root_);
  }

  SceneObject& Page() { return *Instantiate(*page_); }

  // Declared first, so the app is running before the constructor body uses it and outlives the
  // page template when the members are destroyed.
  testing_support::HeadlessApp app{8};
  std::filesystem::path root_;
  std::shared_ptr<Template> page_;
};

}  // namespace

TEST_F(AnimatorTest, TriggerEntersStateSamplesKeysPerFrameAndReportsTheEnd) {
  SceneObject& page = Page();
  auto& animator = *page.GetComponent<Animator>();
  Transform& panel = *page.GetTransform().Find("Panel");
  SceneObject& badge = page.GetTransform().Find("Panel/Badge")->Owner();
  auto& fader = *panel.Owner().GetComponent<Fader>();
  ASSERT_TRUE(animator.Controller());
  std::vector<std::pair<std::string, int64_t>> finished;
  // Notes the frame number beside the state's name, so the test can tell when an end was reported
  // and not just that it was.
  animator.AddFinishedListener(
      [&](std::string_view state) { finished.emplace_back(state, Time::FrameCount()); });
  app.Frames(2);
  EXPECT_TRUE(animator.IsInState("Idle"));
  EXPECT_EQ(fader.alpha, 0);

  animator.SetTrigger("Spread");
  const int64_t entered = Time::FrameCount();  // the coming frame, as numbered inside it
  // Expected samples, linear between keys. At k = 1 (0.125 s) the position is an eighth of (8,
  // 16), so (1, 2), and alpha is 0.125 / 0.5 = 0.25. Scale holds its first key until 0.5 s; at k =
  // 6 (0.75 s) it is halfway from 1 to 3, so 2. The badge's bool doesn't blend: it switches at k =
  // 2, exactly on its 0.25 s key.
  struct Frame {
    int k;
    Vec3 position;
    float scale, alpha;
    bool badge;
  } frames[] = {
      {0, {0, 0, 0}, 1, 0, false}, {1, {1, 2, 0}, 1, 0.25f, false}, {2, {2, 4, 0}, 1, 0.5f, true},
      {4, {4, 8, 0}, 1, 1, true},  {6, {6, 12, 0}, 2, 1, true},     {7, {7, 14, 0}, 2.5f, 1, true},
  };
  // Starting at -1 makes the first row advance 0 - (-1) = 1 frame, the one that enters Spread at
  // time 0. Later rows advance by the difference, such as two frames from k = 2 to k = 4.
  int k = -1;
  for (const Frame& f : frames) {
    SCOPED_TRACE(f.k);
    app.Frames(f.k - k);
    k = f.k;
    EXPECT_TRUE(animator.IsInState("Spread"));
    EXPECT_FLOAT_EQ(animator.StateTime(), f.k * 0.125f);
    EXPECT_EQ(panel.localPosition, f.position);
    EXPECT_EQ(panel.localScale, (Vec3{f.scale, f.scale, f.scale}));
    EXPECT_FLOAT_EQ(fader.alpha, f.alpha);
    EXPECT_EQ(badge.ActiveSelf(), f.badge);
  }
  // Entering the state uses up the trigger; if it stayed set, the "*" transition could fire again.
  EXPECT_FALSE(animator.IsTriggerSet(Animator::StringToHash("Spread")));
  ASSERT_EQ(finished.size(), 1u);  // Idle has no length: it ended on its first frame

  app.Frames(1);  // k = 8: the end pose, the report, then Hold by exit time
  EXPECT_EQ(panel.localPosition, (Vec3{8, 16, 0}));
  EXPECT_EQ(panel.localScale, (Vec3{3, 3, 3}));
  ASSERT_EQ(finished.size(), 2u);
  // Frame k = 0 is the one numbered entered, and the length of 1 s is 8 × 0.125 s, so the report
  // falls eight frames later.
  EXPECT_EQ(finished[1], (std::pair<std::string, int64_t>{"Spread", entered + 8}));
  EXPECT_TRUE(animator.IsInState("Hold"));
  app.Frames(20);  // a looping state never ends
  EXPECT_EQ(finished.size(), 2u);

  // Any state leads back to Spread, which starts over.
  animator.SetTrigger("Spread");
  // One frame is enough to enter and sample time 0, which takes the panel from its end pose at (8,
  // 16) back to the first key.
  app.Frames(1);
  EXPECT_TRUE(animator.IsInState("Spread"));
  EXPECT_EQ(panel.localPosition, (Vec3{0, 0, 0}));
}

TEST_F(AnimatorTest, UnscaledAnimatorsRunWhileTheGameIsPaused) {
  SceneObject& scaled = Page();
  SceneObject& unscaled = Page();
  // The two pages come from one template and differ in this flag alone, so a difference between
  // their panels can only come from the choice of clock.
  unscaled.GetComponent<Animator>()->unscaledTime = true;
  Time::SetTimeScale(0);
  for (SceneObject* page : {&scaled, &unscaled})
    page->GetComponent<Animator>()->SetTrigger("Spread");
  app.Frames(5);  // entered, then four frames
  EXPECT_EQ(scaled.GetTransform().Find("Panel")->localPosition, (Vec3{0, 0, 0}));
  // Four frames of unscaled time are 0.5 s, half of the move to (8, 16). The scaled page gains no
  // time at scale 0 and stays at the first key.
  EXPECT_EQ(unscaled.GetTransform().Find("Panel")->localPosition, (Vec3{4, 8, 0}));
}

TEST_F(AnimatorTest, BadControllersAreLoggedAndAnimateNothing) {
  // Each text breaks one rule of the controller format, and fault is a fragment the logged error
  // must contain. A transition to an unknown state and an unknown default state are separate cases
  // with the same kind of message.
  struct Bad {
    const char* text;
    const char* fault;
  } cases[] = {
      {"{", "parse"},
      {R"({"states": []})", "no states"},
      {R"({"states": [{"name": "A", "tracks": [{"path": "", "property": "colour", "keys": [[0, 1]]}]}]})",
       "unknown property \"colour\""},
      {R"({"states": [{"name": "A", "tracks": [{"path": "", "property": "alpha", "keys": [[1, 1], [0, 0]]}]}]})",
       "key times must rise"},
      {R"({"states": [{"name": "A", "tracks": [{"path": "", "property": "active", "keys": [[0, 1]]}]}]})",
       "true or false"},
      {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B"}]})",
       "no state named \"B\""},
      {R"({"defaultState": "C", "states": [{"name": "A"}]})", "no state named \"C\""},
  };
  for (const Bad& bad : cases) {
    SCOPED_TRACE(bad.text);
    // A fresh capture for each case, so a message logged for an earlier text can't satisfy the
    // checks of a later one.
    testing_support::LogCapture log;
    EXPECT_FALSE(AnimatorController::FromText(bad.text, "Animations/Bad"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Animations/Bad"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, bad.fault)) << log.Lines().back().second;
  }

  // A page whose controller is missing, and one whose track names no object: logged, and
  // the rest goes on.
  testing_support::LogCapture log;
  auto page = Template::FromText(
      R"({"name": "P", "components": [{"type": "Animator", "controller": "Animations/Missing"}]})",
      "P");
  // The template has to load even so: a missing controller costs the page its animation, not its
  // existence.
  ASSERT_TRUE(page);
  Animator& orphan = *Instantiate(*page)->GetComponent<Animator>();
  // With no controller behind the animator, both calls must simply do nothing; the null controller
  // is checked after the frames have run.
  orphan.SetTrigger("Spread");
  orphan.Play("Spread");
  SceneObject& menu = Page();
  // Renamed before the first frame, so the track for "Panel/Badge" finds no object while the
  // tracks for "Panel" still do.
  menu.GetTransform().Find("Panel/Badge")->Owner().SetName("Renamed");
  auto& animator = *menu.GetComponent<Animator>();
  animator.SetTrigger("Spread");
  // No transition of the menu controller uses this trigger, which earns a warning and must not
  // disturb the Spread trigger set just before.
  animator.SetTrigger("Sideways");
  app.Frames(3);
  EXPECT_FALSE(orphan.Controller());
  EXPECT_TRUE(log.Contains("Animations/Missing"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "no object \"Panel/Badge\""));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "trigger \"Sideways\""));
  // Three frames are the entry at time 0 and two more, so 0.25 s: a quarter of (8, 16), which
  // shows the missing badge didn't hold up the other tracks.
  EXPECT_EQ(menu.GetTransform().Find("Panel")->localPosition, (Vec3{2, 4, 0}));
}
