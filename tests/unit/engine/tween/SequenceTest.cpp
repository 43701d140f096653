// Sequences: order of children and callbacks, loops of the whole timeline, kill with
// complete, and a sequence whose target goes away.
#include <string>
#include <vector>

#include "engine/scene/SceneObject.h"
#include "tests/unit/engine/tween/TweenTestSupport.h"

namespace {

using engine::Ease;
using engine::Sequence;
using engine::Tweens;
using tween_test::TweenFixture;

// Frames step 0.1 s, so a mark's frame number is its time in tenths of a second: "move@5" happened
// at 0.5 s.
class TweenSequence : public TweenFixture {
 protected:
  // Logs "<what>@<frame>" when called.
  auto Mark(const char* what) {
    return [this, what] { log.push_back(std::string(what) + "@" + std::to_string(frame)); };
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) {
      // Counted before the step, so that callbacks fired during it log the number of the frame now
      // running.
      ++frame;
      Frames(1);
    }
  }
  std::vector<std::string> log;
  int frame = 0;
};

// The move fills 0 to 0.5 s, the callback sits at 0.5, the scale runs from 0.5 to 0.8 with the
// delay joined at its start, and the interval stretches the end to 1.0. InsertCallback takes an
// absolute time, so it fires at 0.2 though it was added late.
TEST_F(TweenSequence, ChildrenAndCallbacksRunInTimelineOrder) {
  engine::Transform& t = NewTransform();
  Sequence seq = Tweens::CreateSequence();
  seq.Append(Tweens::LocalMoveX(t, 10, 0.5f).SetEase(Ease::Linear).OnComplete(Mark("move")))
      .AppendCallback(Mark("callback"))
      .Append(Tweens::ScaleY(t, 0, 0.3f).OnStart(Mark("scale start")).OnComplete(Mark("scale")))
      .Join(Tweens::Delay(0.1f).OnComplete(Mark("joined")))
      .InsertCallback(0.2f, Mark("inserted"))
      .AppendInterval(0.2f);
  seq.OnComplete(Mark("sequence"));
  EXPECT_NEAR(seq.Duration(), 1.0f, 1e-6);
  // At 0.4 s the 0.5 s move is four fifths done, so x is 8.
  Run(4);
  EXPECT_NEAR(t.localPosition.x, 8, 1e-4);
  EXPECT_EQ(t.localScale.y, 1.0f);  // the scale has not started yet
  // Twelve frames in all, two past the end, so a second completion would show up in the log.
  Run(8);
  const std::vector<std::string> expected = {"inserted@2", "move@5",  "callback@5", "scale start@5",
                                             "joined@6",   "scale@8", "sequence@10"};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(t.localScale.y, 0.0f);
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenSequence, RestartLoopsReplayTheTimelineFromItsStartValues) {
  engine::Transform& t = NewTransform();
  Sequence seq = Tweens::CreateSequence();
  seq.Append(Tweens::LocalMoveX(t, 10, 0.2f).SetEase(Ease::Linear))
      .Append(Tweens::LocalMoveY(t, 5, 0.2f).SetEase(Ease::Linear))
      .AppendCallback(Mark("end of cycle"));
  seq.SetLoops(2).OnComplete(Mark("done"));
  // A cycle lasts 0.4 s, so frame 5 is 0.1 s into the second one: x is halfway through its 0.2 s
  // move and y has not begun again.
  Run(5);  // a quarter into the second cycle
  EXPECT_NEAR(t.localPosition.x, 5, 1e-4);
  EXPECT_NEAR(t.localPosition.y, 0, 1e-4);  // rewound to where it started
  Run(3);
  // The callback inside the timeline fires once a cycle, the sequence's own completion only after
  // the last cycle and after that cycle's callback.
  EXPECT_EQ(log, (std::vector<std::string>{"end of cycle@4", "end of cycle@8", "done@8"}));
  EXPECT_EQ(t.localPosition, (engine::Vec3{10, 5, 0}));
}

TEST_F(TweenSequence, YoyoSequencePlaysBackToTheStart) {
  engine::Transform& t = NewTransform();
  Sequence seq = Tweens::CreateSequence();
  seq.Append(Tweens::LocalMoveX(t, 10, 0.4f).SetEase(Ease::Linear));
  seq.SetLoops(2, engine::LoopType::Yoyo);
  // Frame 6 is 0.2 s into the 0.4 s way back, which puts x at 5 again.
  Run(6);
  EXPECT_NEAR(t.localPosition.x, 5, 1e-4);
  Run(2);
  EXPECT_EQ(t.localPosition.x, 0.0f);
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenSequence, KillWithCompleteFinishesEveryChild) {
  engine::Transform& t = NewTransform();
  Sequence seq = Tweens::CreateSequence(engine::Ref<engine::Object>(&t));
  seq.Append(Tweens::LocalMoveX(t, 10, 1).OnComplete(Mark("move")))
      .AppendCallback(Mark("callback"))
      .Append(Tweens::Scale(t, 2, 1).OnComplete(Mark("scale")));
  seq.OnComplete(Mark("sequence"));
  Run(2);
  // The count is 1 because the sequence counts as one tween and its children are not counted. The
  // scale, due only after 1 s, is still started and finished, in timeline order.
  EXPECT_EQ(Tweens::Kill(engine::Ref<engine::Object>(&t), true), 1);
  EXPECT_EQ(log, (std::vector<std::string>{"move@2", "callback@2", "scale@2", "sequence@2"}));
  EXPECT_EQ(t.localPosition.x, 10.0f);
  EXPECT_EQ(t.localScale, (engine::Vec3{2, 2, 2}));
  EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(TweenSequence, ASequenceDiesQuietlyWithItsTarget) {
  engine::SceneObject& object = engine::World::Get().CreateObject("doomed");
  engine::Transform& t = object.GetTransform();
  Sequence seq = Tweens::CreateSequence(engine::Ref<engine::Object>(&object));
  seq.Append(Tweens::LocalMoveX(t, 10, 1)).AppendCallback(Mark("callback"));
  seq.OnComplete(Mark("sequence"));
  Run(2);
  engine::World::Get().Destroy(object);
  // Together with the first two frames this passes the 1 s end, so a surviving sequence would have
  // logged its marks.
  Run(12);
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenSequence, OnlyNewTweensJoinAndNestedOnesAreSteeredByTheSequence) {
  engine::Transform& t = NewTransform();
  engine::Tween started = Tweens::LocalMoveY(t, 1, 1);
  Run(1);
  testing_support::LogCapture capture;
  engine::Tween child = Tweens::LocalMoveX(t, 10, 0.5f);
  Sequence seq = Tweens::CreateSequence();
  // The running tween is turned away with a warning and adds no time, so the duration is the
  // child's 0.5 s alone.
  seq.Append(started).Append(child);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "only a new, unstarted tween"));
  EXPECT_NEAR(seq.Duration(), 0.5f, 1e-6);
  child.Kill();  // ignored: the sequence owns it
  Run(1);
  seq.AppendCallback(Mark("too late"));  // refused once the sequence runs, and never called
  // Five frames have now run since the sequence was made, so x stands at 10 only if the earlier
  // Kill had no effect.
  Run(4);
  EXPECT_EQ(t.localPosition.x, 10.0f);
  EXPECT_TRUE(log.empty());
}

}  // namespace
