// Single tweens stepped by the frame loop: eases, completion, kill, loops, targets, time scale.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "tests/unit/engine/tween/TweenTestSupport.h"

namespace {

using engine::Ease;
using engine::Tween;
using engine::Tweens;
using tween_test::TweenFixture;

// Target for tweens that go through a getter and a setter instead of a transform.
struct Holder : engine::Component {
  float value = 0;
  int64_t money = 0;
};

float ReadValue(Holder& h) {
  return h.value;
}
void WriteValue(Holder& h, float v) {
  h.value = v;
}

// Input outside 0 to 1 is clamped: -3 gives 0 and 7 gives 1. The comparisons are exact, so curves
// that overshoot on the way must still hit both ends without rounding error. The loop runs up to
// Ease::Count, so a curve added before it is covered too.
TEST(TweenEase, EveryCurveStartsAtZeroAndEndsAtOne) {
  for (int e = 0; e < static_cast<int>(Ease::Count); ++e) {
    EXPECT_EQ(engine::Evaluate(Ease(e), 0), 0) << e;
    EXPECT_EQ(engine::Evaluate(Ease(e), 1), 1) << e;
    EXPECT_EQ(engine::Evaluate(Ease(e), -3), 0) << e;
    EXPECT_EQ(engine::Evaluate(Ease(e), 7), 1) << e;
  }
}

struct EaseCase {
  Ease ease;
  int frame;
  float expected;  // 0 → 10 over 1 s, after `frame` frames of 0.1 s
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of EaseCase.
void PrintTo(const EaseCase& c, std::ostream* os) {
  *os << "ease " << int(c.ease) << " frame " << c.frame;
}

class EaseAtFrame : public TweenFixture, public ::testing::WithParamInterface<EaseCase> {};

TEST_P(EaseAtFrame, ValueFollowsTheCurve) {
  const EaseCase c = GetParam();
  Holder& h = engine::World::Get().CreateObject("h").AddComponent<Holder>();
  // The start value is not passed in; it is read from the holder, which begins at 0.
  Tweens::To(engine::Ref<Holder>(&h), ReadValue, WriteValue, 10.0f, 1.0f).SetEase(c.ease);
  Frames(c.frame);
  EXPECT_NEAR(h.value, c.expected, 1e-4);
  // Fills up to ten frames, the full 1 s, whatever frame the case sampled.
  Frames(10 - c.frame);
  EXPECT_EQ(h.value, 10.0f);  // every ease lands exactly on the end value
}

// The values follow from the curve formulas. OutQuad at 0.3 is 1 - 0.7² = 0.51, so 5.1; InOutQuad
// at 0.3 is 2 × 0.3² = 0.18, so 1.8; OutCubic at 0.3 is 1 - 0.7³ = 0.657, so 6.57. OutBack passes
// 10 and InBack dips below 0, which shows that the output is not clamped even though the input is.
INSTANTIATE_TEST_SUITE_P(
    TweenEase, EaseAtFrame,
    ::testing::Values(EaseCase{Ease::Linear, 3, 3.0f}, EaseCase{Ease::OutQuad, 3, 5.1f},
                      EaseCase{Ease::OutQuad, 8, 9.6f}, EaseCase{Ease::InQuad, 5, 2.5f},
                      EaseCase{Ease::InOutQuad, 3, 1.8f}, EaseCase{Ease::OutCubic, 3, 6.57f},
                      EaseCase{Ease::OutBack, 5, 10.876975f},
                      EaseCase{Ease::InBack, 3, -0.8019954f}, EaseCase{Ease::OutElastic, 3, 8.75f},
                      EaseCase{Ease::OutBounce, 5, 7.65625f},
                      EaseCase{Ease::InOutSine, 3, 2.0610737f}));

TEST_F(TweenFixture, DefaultEaseIsOutQuadAndCompletionRunsOnTheLastFrame) {
  Tweens::Install(app.App());  // installed twice: still one step a frame
  engine::Transform& t = NewTransform();
  int completedAt = -1, updates = 0;
  int frame = 0;
  Tween tween = Tweens::LocalMoveX(t, 10, 0.5f).OnUpdate([&] { ++updates; }).OnComplete([&] {
    completedAt = frame;
  });
  // Steps the outer variable rather than a new one, because the completion callback reads it to
  // learn the current frame. Two frames beyond the end would reveal late updates.
  for (frame = 1; frame <= 7; ++frame) {
    Frames(1);
    if (frame == 1) {
      // A fifth of the way through, OutQuad gives 1 - 0.8² = 0.36 of 10.
      EXPECT_NEAR(t.localPosition.x, 3.6f, 1e-4);  // OutQuad by default
    }
  }
  EXPECT_EQ(completedAt, 5);
  EXPECT_EQ(updates, 5);
  EXPECT_EQ(t.localPosition.x, 10.0f);
  EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenFixture, PanelDurationAtFifteenFramesASecond) {
  engine::Time::SetTargetFrameRate(15);
  Frames(1);  // the next frames step 1/15 s
  engine::Transform& t = NewTransform();
  t.localScale = {1, 0, 1};
  bool done = false;
  Tweens::ScaleY(t, 1, 0.2f).OnComplete([&] { done = true; });
  // Two steps make 2/15 s, about 0.133, short of 0.2. The third reaches 3/15 = 0.2 s, so the tween
  // must end there and not need a fourth frame.
  Frames(2);
  EXPECT_FALSE(done);
  EXPECT_LT(t.localScale.y, 1.0f);
  Frames(1);
  EXPECT_TRUE(done);
  EXPECT_EQ(t.localScale.y, 1.0f);
}

// Killing after three of ten frames either leaves x at 3 with no completion or jumps it to 10 with
// exactly one.
struct KillCase {
  bool complete;
  float expectedX;
  int expectedCompletions;
};

void PrintTo(const KillCase& c, std::ostream* os) {
  *os << (c.complete ? "complete" : "no complete");
}

class KillTween : public TweenFixture, public ::testing::WithParamInterface<KillCase> {};

TEST_P(KillTween, StopsWhereAskedAndCompletesOnlyWhenAsked) {
  const KillCase c = GetParam();
  engine::Transform& t = NewTransform();
  int completions = 0;
  Tween tween =
      Tweens::LocalMoveX(t, 10, 1).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
  Frames(3);
  tween.Kill(c.complete);
  EXPECT_FALSE(tween.IsActive());
  // Long enough for the 1 s tween to finish if it were still being stepped, so x proves that the
  // kill took hold.
  Frames(10);
  EXPECT_NEAR(t.localPosition.x, c.expectedX, 1e-4);
  EXPECT_EQ(completions, c.expectedCompletions);
  tween.Kill(true);  // a stale handle does nothing
  EXPECT_EQ(completions, c.expectedCompletions);
}

INSTANTIATE_TEST_SUITE_P(TweenKill, KillTween,
                         ::testing::Values(KillCase{true, 10, 1}, KillCase{false, 3, 0}));

TEST_F(TweenFixture, KillWithCompleteBeforeTheFirstStepJumpsToTheEnd) {
  engine::Transform& t = NewTransform();
  t.localPosition = {1, 2, 3};
  bool started = false, done = false;
  Tweens::LocalMove(t, {4, 5, 6}, 1)
      .SetDelay(0.5f)
      .OnStart([&] { started = true; })
      .OnComplete([&] { done = true; });
  // No frame has run and the delay is still pending, yet completing the tween must fire OnStart as
  // well as OnComplete and set the end position. The return value is the number of tweens killed
  // for this target.
  EXPECT_EQ(Tweens::Kill(engine::Ref<engine::Object>(&t), true), 1);
  EXPECT_TRUE(started);
  EXPECT_TRUE(done);
  EXPECT_EQ(t.localPosition, (engine::Vec3{4, 5, 6}));
}

// Each leg takes five frames. Frame 7 is two frames into the way back, so x is 10 - 4 = 6; frame
// 10 is back at 0. With three legs the last one runs forward, so the tween rests at 10 and not at
// its start.
TEST_F(TweenFixture, YoyoLoopsGoThereAndBackAndCompleteOnce) {
  engine::Transform& t = NewTransform();
  int completions = 0;
  Tweens::LocalMoveX(t, 10, 0.5f)
      .SetEase(Ease::Linear)
      .SetLoops(3, engine::LoopType::Yoyo)
      .OnComplete([&] { ++completions; });
  const std::vector<std::pair<int, float>> expected = {{3, 6},  {5, 10}, {7, 6},
                                                       {10, 0}, {13, 6}, {15, 10}};
  int frame = 0;
  for (auto [at, x] : expected) {
    // Runs only the frames since the previous sample, so the table must stay in ascending order.
    Frames(at - frame);
    frame = at;
    EXPECT_NEAR(t.localPosition.x, x, 1e-4) << "frame " << at;
  }
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(Tweens::IsTweening(engine::Ref<engine::Object>(&t)));
}

TEST_F(TweenFixture, EndlessRestartLoopsRunUntilKilled) {
  engine::Transform& t = NewTransform();
  Tween tween = Tweens::LocalMoveX(t, 10, 0.5f).SetEase(Ease::Linear).SetLoops(-1);
  // 5.7 s is eleven full loops of 0.5 s plus 0.2 s, and 0.2 of 0.5 puts x at 4.
  Frames(57);
  EXPECT_NEAR(t.localPosition.x, 4, 1e-3);
  EXPECT_TRUE(tween.IsPlaying());
  tween.Kill();
  EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(TweenFixture, TweensEndQuietlyWhenTheirTargetIsDestroyed) {
  engine::SceneObject& object = engine::World::Get().CreateObject("doomed");
  Holder& h = object.AddComponent<Holder>();
  // Kept past the destruction, to ask for a tween on a dead target at the end.
  const engine::Ref<Holder> handle(&h);
  bool called = false;
  Tween move = Tweens::LocalMoveY(object.GetTransform(), 5, 1).OnComplete([&] { called = true; });
  Tween fade =
      Tweens::To(handle, ReadValue, WriteValue, 1.0f, 1.0f).OnComplete([&] { called = true; });
  Frames(3);
  engine::World::Get().Destroy(object);
  // With the first three frames this exceeds the 1 s duration, so a tween that outlived its target
  // would have called back.
  Frames(10);
  EXPECT_FALSE(called);
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(fade.IsActive());
  EXPECT_EQ(Tweens::ActiveCount(), 0u);
  // A tween asked for a target that is already gone is never made.
  EXPECT_FALSE(Tweens::To(handle, ReadValue, WriteValue, 1.0f, 1.0f).IsActive());
}

TEST_F(TweenFixture, TimeScaleZeroHoldsScaledTweensOnly) {
  engine::Transform& scaled = NewTransform("scaled");
  engine::Transform& unscaled = NewTransform("unscaled");
  engine::Time::SetTimeScale(0);
  Tweens::LocalMoveX(scaled, 10, 0.5f);
  Tweens::LocalMoveX(unscaled, 10, 0.5f).IgnoreTimeScale();
  // Five frames are the whole 0.5 s for the tween on unscaled time, while the scaled one gets
  // steps of zero length.
  Frames(5);
  EXPECT_EQ(scaled.localPosition.x, 0.0f);
  EXPECT_EQ(unscaled.localPosition.x, 10.0f);
  engine::Time::SetTimeScale(1);
  // The held frames earned the scaled tween nothing, so it needs its full 0.5 s from here.
  Frames(6);
  EXPECT_EQ(scaled.localPosition.x, 10.0f);
}

TEST_F(TweenFixture, PauseHoldsAndPlayResumes) {
  engine::Transform& t = NewTransform();
  Tween tween = Tweens::LocalMoveX(t, 10, 1).SetEase(Ease::Linear);
  Frames(2);
  tween.Pause();
  EXPECT_FALSE(tween.IsPlaying());
  Frames(5);
  EXPECT_NEAR(t.localPosition.x, 2, 1e-4);
  tween.Play();
  // The five paused frames do not count: two frames before and three after make 0.5 s, so x is 5,
  // with no jump to catch up.
  Frames(3);
  EXPECT_NEAR(t.localPosition.x, 5, 1e-4);
}

TEST_F(TweenFixture, MoneyCountsInDoublePrecisionAndEndsExactly) {
  // Just above 2^40 neighbouring floats lie 131072 apart, so single precision would lose the 7. A
  // double holds integers of this size exactly.
  constexpr int64_t kEnd = (int64_t{1} << 40) + 7;
  Holder& h = engine::World::Get().CreateObject("wallet").AddComponent<Holder>();
  h.money = 3;
  std::vector<int64_t> seen;
  Tweens::To(
      engine::Ref<Holder>(&h), [](Holder& x) { return x.money; },
      [](Holder& x, int64_t v) { x.money = v; }, kEnd, 1.0f)
      .OnUpdate([&] { seen.push_back(h.money); });
  Frames(12);
  // Twelve frames run but the tween lasts ten, so updates must stop with completion.
  ASSERT_EQ(seen.size(), 10u);
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]);
  EXPECT_EQ(h.money, kEnd);
}

// A punch adds to the resting value, so the scale may peak at 1 + 1.2 = 2.2. A shake of strength 1
// on both x and y reaches at most √2, about 1.4142, from rest. The field rests away from the
// origin, so ending at zero instead of at its own start would fail.
TEST_F(TweenFixture, PunchAndShakeReturnExactlyToRest) {
  engine::Transform& banner = NewTransform("banner");
  engine::Transform& field = NewTransform("field");
  engine::Transform& rock = NewTransform("rock");
  field.localPosition = {0.5f, -2, 7};
  float peak = 0, widest = 0;
  Tweens::PunchScale(banner, {1.2f, 1.2f, 1.2f}, 0.8f, 1, 1).OnUpdate([&] {
    peak = std::max(peak, banner.localScale.x);
  });
  Tweens::ShakePosition(field, 0.5f, 1, 10, 90).OnUpdate([&] {
    engine::Vec3 d = field.localPosition - engine::Vec3{0.5f, -2, 7};
    widest = std::max(widest, d.Length());
    EXPECT_EQ(d.z, 0.0f);  // a float strength shakes in the plane
  });
  Tweens::PunchRotation(rock, {0, 0, 30}, 1.5f, 10, 1);
  // The longest effect lasts 1.5 s, or 15 frames, so by now all three are over and the comparisons
  // with rest can be exact.
  Frames(16);
  EXPECT_GT(peak, 1.5f);
  EXPECT_LE(peak, 2.2f + 1e-4f);
  EXPECT_GT(widest, 0.1f);
  EXPECT_LE(widest, 1.4143f);
  EXPECT_EQ(banner.localScale, (engine::Vec3{1, 1, 1}));
  EXPECT_EQ(field.localPosition, (engine::Vec3{0.5f, -2, 7}));
  EXPECT_EQ(rock.localRotation, engine::Quat{});
}

TEST_F(TweenFixture, RotationModes) {
  engine::Transform& fast = NewTransform("fast");
  engine::Transform& spin = NewTransform("spin");
  // Takes the short way: halfway to -15° is -7.5°, read back as 352.5°. The long way round would
  // pass 172.5°.
  Tweens::LocalRotate(fast, {0, 0, -15}, 1).SetEase(Ease::Linear);
  // Add applies the whole -400°, more than a full turn. Halfway it is at -200°, read as 160°, and
  // at the end at -400°, read as 320°.
  Tweens::LocalRotate(spin, {0, 0, -400}, 1, engine::RotateMode::Add).SetEase(Ease::Linear);
  Frames(5);
  EXPECT_NEAR(fast.LocalEulerAngles().z, 352.5f, 1e-2);
  EXPECT_NEAR(spin.LocalEulerAngles().z, 160.0f, 1e-2);  // −200° is the long way round
  Frames(5);
  EXPECT_EQ(fast.localRotation, engine::Quat::Euler({0, 0, -15}));
  EXPECT_NEAR(spin.LocalEulerAngles().z, 320.0f, 1e-2);
}

TEST_F(TweenFixture, CallbacksMayKillAndCreateTweensWhileTheStepRuns) {
  engine::Transform& t = NewTransform();
  engine::Transform& other = NewTransform("other");
  Tween victim = Tweens::LocalMoveY(other, 10, 1);
  // Declared before it is assigned, because the callback captures it by reference and needs the
  // finished handle when it runs.
  Tween self;
  int chained = 0;
  // The callback ends another tween, ends its own and adds a new one, all while the step is going
  // through the tweens.
  self = Tweens::LocalMoveX(t, 10, 0.3f).OnUpdate([&] {
    victim.Kill();
    self.Kill();  // its own callable stays alive until the step is over
    Tweens::LocalMoveZ(t, 1, 0.1f).OnComplete([&] { ++chained; });
  });
  Frames(1);
  EXPECT_FALSE(self.IsActive());
  EXPECT_FALSE(victim.IsActive());
  EXPECT_EQ(chained, 0);  // made during the step: starts with the next frame
  Frames(1);
  // The 0.1 s tween finishes in its single step. A count of exactly 1 also shows that the killed
  // tween's update did not run a second time.
  EXPECT_EQ(chained, 1);
  EXPECT_EQ(t.localPosition.z, 1.0f);
}

}  // namespace
