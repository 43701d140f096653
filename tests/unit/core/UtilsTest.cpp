/*
 * Exercises the small core helpers: digit splitting, screen sizes, colours, list filtering, number
 * labels, the timer, JSON field flags, transform resets and the frame-rate overlay. Most tests
 * call a helper directly and compare its result. Those that depend on time advance the engine
 * clock or run frames by hand, so no result hangs on how fast the machine is. Lists taken from the
 * pool are handed back with Release once they have been checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CommonExtensions.h"
#include "core/FPSDisplay.h"
#include "core/NonSerializedProperty.h"
#include "core/Timer.h"
#include "core/TransformExtensions.h"
#include "core/Utils.h"
#include "engine/app/Application.h"
#include "engine/json/FieldList.h"
#include "engine/json/Json.h"
#include "engine/random/Random.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/support/Harness.h"
#include "tests/unit/core/Frames.h"

namespace {

TEST(Utils, SplitGivesDigitsMostSignificantFirst) {
  struct Case {
    int64_t num;
    std::vector<int> digits;
  };
  // Zero still has one digit, and a negative number gives an empty list. The last case is 2^53 +
  // 1, which a double cannot hold, so the digits come out right only with integer arithmetic.
  for (const Case& c : {Case{0, {0}}, Case{305, {3, 0, 5}}, Case{-4, {}},
                        Case{9007199254740993, {9, 0, 0, 7, 1, 9, 9, 2, 5, 4, 7, 4, 0, 9, 9, 3}}}) {
    auto digits = Utils::Split(c.num);
    EXPECT_EQ(*digits, c.digits) << c.num;
    ListPool<int>::Release(std::move(digits));
  }
}

TEST(Utils, IsFloatTellsWholeNumbers) {
  EXPECT_TRUE(Utils::IsFloat(2.0f));
  EXPECT_TRUE(Utils::IsFloat(-3.0f));
  EXPECT_FALSE(Utils::IsFloat(2.5f));
}

TEST(Utils, ViewSizesFollowTheScreen) {
  // This has to come before the Application below exists, because the sizes change once there is
  // one.
  EXPECT_EQ(Utils::ViewSize(), (std::pair<float, float>{10, 19}))
      << "the reference screen without an application";
  EXPECT_FLOAT_EQ(Utils::CameraViewHeight(), 9.6f);
  engine::AppConfig config;
  config.headless = true;
  // The expected sizes match 100 pixels to a unit: 2340 gives 23.4, reported as the whole number
  // 23, and the camera height is half of it, 11.7.
  config.designHeight = 2340;
  engine::Application app(config);
  EXPECT_EQ(Utils::ViewWidth(), 10);
  EXPECT_EQ(Utils::ViewHeight(), 23);
  EXPECT_FLOAT_EQ(Utils::CameraViewHeight(), 11.7f);
}

TEST(Utils, ColorRangeJittersTheColourWithinRangeAndKeepsAlpha) {
  // A fixed seed makes the 50 draws repeatable. The tolerance of 0.1001 leaves a little room for
  // float rounding at the edge of the 0.1 range, while alpha must stay exactly equal.
  engine::Random::Seed(7);
  for (int i = 0; i < 50; ++i) {
    engine::Color c{0.5f, 0.2f, 0.9f, 0.3f};
    Utils::ColorRange(c, 0.1f);
    EXPECT_NEAR(c.r, 0.5f, 0.1001f);
    EXPECT_NEAR(c.g, 0.2f, 0.1001f);
    EXPECT_NEAR(c.b, 0.9f, 0.1001f);
    EXPECT_EQ(c.a, 0.3f);
  }
}

TEST(CommonExtensions, GetsFiltersIntoAPooledList) {
  testing_support::LogCapture log;
  const std::vector<int> values{1, 2, 3, 4, 5, 6};
  auto even = CommonExtensions::Gets(values, [](const int& v) { return v % 2 == 0; });
  EXPECT_EQ(*even, (std::vector<int>{2, 4, 6}));
  auto none = CommonExtensions::Gets(values, [](const int& v) { return v > 10; });
  EXPECT_TRUE(none->empty());
  // A null predicate is reported as an error but still yields a list, so the caller can read and
  // release it like any other.
  auto missing = CommonExtensions::Gets(values, nullptr);
  EXPECT_TRUE(missing->empty());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "mathc IsNull"));
  for (auto* list : {&even, &none, &missing}) ListPool<int>::Release(std::move(*list));
}

TEST(CommonExtensions, CountingEndsOnTheExactBalance) {
  EXPECT_EQ(CommonExtensions::ParseNumber("120"), 120);
  EXPECT_EQ(CommonExtensions::ParseNumber(" 12.5 "), 12.5);
  // Text that does not read as a number counts as 0, even when digits follow the first character;
  // spaces around a number are accepted.
  EXPECT_EQ(CommonExtensions::ParseNumber("¥3"), 0);
  EXPECT_EQ(CommonExtensions::ParseNumber(""), 0);
  const int64_t balance = 123456789012;  // far beyond a float's exact whole numbers
  EXPECT_EQ(CommonExtensions::CountingText(0, balance, 1), "123456789012");
  // 16777217 is 2^24 + 1, the first whole number a float cannot hold. At 0.999 the count stands at
  // 16777216.999 and rounds up to the target.
  EXPECT_EQ(CommonExtensions::CountingText(16777216, 16777217, 0.999), "16777217");
  EXPECT_EQ(CommonExtensions::CountingText(100, 200, 0.5), "150");
  // 100 less 25.5 is 74.5, shown as 75.
  EXPECT_EQ(CommonExtensions::CountingText(100, 0, 0.255), "75") << "rounded, no decimals";
}

TEST(CommonExtensions, DoFloatCountsALabelToTheBalanceOrStartsNothing) {
  testing_support::HeadlessApp app(10);
  // The tween system has to be installed in the app before DoFloat can start a count that frames
  // will advance.
  engine::Tweens::Install(app.App());
  engine::Text& label = engine::World::Get().CreateObject("Gold").AddComponent<engine::Text>();
  label.text = "120";
  // Where there is nothing to count, or no label, the returned tween is inactive rather than an
  // error.
  EXPECT_FALSE(CommonExtensions::DoFloat(&label, 120, 1).IsActive()) << "already there";
  EXPECT_FALSE(CommonExtensions::DoFloat(nullptr, 5, 1).IsActive());
  label.text = "not a number";  // counts from 0
  const int64_t balance = 123456789012;
  engine::Tween count = CommonExtensions::DoFloat(&label, balance, 1);
  EXPECT_TRUE(count.IsActive());
  // Five frames leave the one-second count under way; seven more carry it past its end, where the
  // label must show the exact balance.
  app.Frames(5);
  const double halfway = CommonExtensions::ParseNumber(label.text);
  EXPECT_GT(halfway, 0);
  EXPECT_LT(halfway, double(balance));
  EXPECT_EQ(label.text.find('.'), std::string::npos) << "whole numbers only";
  app.Frames(7);
  EXPECT_EQ(label.text, "123456789012");
  EXPECT_FALSE(count.IsActive());
}

TEST(Timer, RunsOnTheFirstTickAfterItsDurationThenStops) {
  Timer timer;
  int over = 0;
  timer.onTimeOver = EventAction<>([&] { ++over; });
  auto tick = [&](int n) {
    for (int i = 0; i < n; ++i) {
      // 0.25 is exact in binary, so four steps add up to exactly 1 and the boundary checks below
      // do not depend on rounding.
      engine::Time::Advance(0.25);
      timer.Tick();
    }
  };
  timer.Tick();  // not started: nothing
  timer.Start(1);
  // After four ticks the elapsed time equals the duration and nothing has fired yet; the callback
  // needs the fifth tick, which goes beyond it.
  tick(4);
  EXPECT_EQ(over, 0);
  EXPECT_FLOAT_EQ(timer.Second(), 1);
  EXPECT_FLOAT_EQ(timer.RemainingTime(), 0);
  tick(1);
  EXPECT_EQ(over, 1);
  EXPECT_FALSE(timer.IsRunning());
  tick(4);
  EXPECT_EQ(over, 1) << "once";
  timer.Start(0.5f);
  timer.Dispose();
  // Four ticks cover a full second, twice the duration, so a callback that survived Dispose would
  // have shown up here.
  tick(4);
  EXPECT_EQ(over, 1) << "disposed: no callback";
  timer.Start(1);
  tick(2);
  timer.Stop();
  tick(8);
  EXPECT_FLOAT_EQ(timer.Second(), 0.5f) << "stopped: no longer counts";
}

struct Record {
  int m_Kept = 0;
  int m_Derived = 0;
  // The list is built once, on the first call, and shared afterwards. The flag on m_Derived keeps
  // that member out of JSON while it stays an ordinary member in memory.
  static const engine::json::FieldList<Record>& Fields() {
    static const auto fields = engine::json::FieldList<Record>()
                                   .Add("m_Kept", &Record::m_Kept)
                                   .Add("m_Derived", &Record::m_Derived, NonSerializedProperty);
    return fields;
  }
};

TEST(NonSerializedProperty, KeepsAMemberOutOfJsonBothWays) {
  Record r{1, 2};
  engine::json::Json j = engine::json::ToJson(r);
  EXPECT_EQ(j.dump(), R"({"m_Kept":1})");
  Record read;
  // The text does contain m_Derived, so the 0 below shows that reading skips the value 9 instead
  // of storing it.
  engine::json::FromJson(engine::json::Json::parse(R"({"m_Kept":5,"m_Derived":9})"), read);
  EXPECT_EQ(read.m_Kept, 5);
  EXPECT_EQ(read.m_Derived, 0);
}

TEST(TransformExtensions, ResetsWorldOrLocalParts) {
  engine::World& world = engine::World::Get();
  engine::SceneObject& parent = world.CreateObject("Parent");
  // The parent sits at x = 5 and is turned 90 degrees about z. Seen from there the world origin is
  // (-5, 0, 0) turned back by 90 degrees, which is (0, 5, 0), the local position expected after
  // Reset.
  parent.GetTransform().localPosition = {5, 0, 0};
  parent.GetTransform().SetLocalEulerAngles({0, 0, 90});
  engine::SceneObject& child = world.CreateObject("Child", &parent.GetTransform());
  engine::Transform& t = child.GetTransform();
  auto scramble = [&] {
    t.localPosition = {1, 2, 3};
    t.SetLocalEulerAngles({10, 20, 30});
    t.localScale = {2, 2, 2};
  };
  scramble();
  TransformExtensions::Reset(t);
  EXPECT_NEAR(t.Position().Length(), 0, 1e-5);
  EXPECT_NEAR(t.localPosition.x, 0, 1e-5);
  EXPECT_NEAR(t.localPosition.y, 5, 1e-5) << "world origin seen from a turned, moved parent";
  // A quaternion and its negative describe the same rotation, so w may be 1 or -1 when there is no
  // turn.
  EXPECT_NEAR(std::abs(t.Rotation().w), 1, 1e-5);
  EXPECT_EQ(t.localScale, (engine::Vec3{1, 1, 1}));
  scramble();
  TransformExtensions::ResetLocal(t);
  EXPECT_EQ(t.localPosition, (engine::Vec3{}));
  EXPECT_EQ(t.localRotation, (engine::Quat{}));
  EXPECT_EQ(t.localScale, (engine::Vec3{1, 1, 1}));
}

TEST(TransformExtensions, ResetAnchorStretchesOverTheParentAndKeepsTheSize) {
  engine::World& world = engine::World::Get();
  auto& parent = world.CreateObject("Parent").AddComponent<engine::RectTransform>();
  auto& rect =
      world.CreateObject("Child", &parent.GetTransform()).AddComponent<engine::RectTransform>();
  // Every value starts away from what ResetAnchor sets, so a member it failed to touch would be
  // noticed; sizeDelta is the one that must survive.
  rect.anchorMin = {0.2f, 0.3f};
  rect.anchorMax = {0.4f, 0.5f};
  rect.SetAnchoredPosition({12, -7});
  rect.sizeDelta = {-20, 30};
  TransformExtensions::ResetAnchor(rect);
  EXPECT_EQ(rect.anchorMin, (engine::Vec2{0, 0}));
  EXPECT_EQ(rect.anchorMax, (engine::Vec2{1, 1}));
  EXPECT_EQ(rect.AnchoredPosition(), (engine::Vec2{0, 0}));
  EXPECT_EQ(rect.sizeDelta, (engine::Vec2{-20, 30}));
}

TEST(FPSDisplay, SmoothsTheUnscaledFrameTime) {
  engine::Time::SetTimeScale(0);  // the overlay reads real time
  FPSDisplay& fps = engine::World::Get().CreateObject("FPS").AddComponent<FPSDisplay>();
  // Integer division makes this 38, not 38.4, the same as the label height checked at the end.
  EXPECT_EQ(fps.Style().fontSize, 1920 * 2 / 100);
  EXPECT_EQ(fps.Style().textColor, (engine::Color{0, 1, 1, 1}));
  EXPECT_TRUE(fps.Text().empty());
  coresvc::Frame(0);  // started, nothing measured yet
  // The text is built during the GUI pass, so each check of it needs a GUI call first. A frame
  // time of zero must read as 0fps instead of dividing by zero.
  engine::World::Get().GUI();
  EXPECT_EQ(fps.Text(), "0.0ms 0fps");
  // The frame time is smoothed, so it takes many equal frames to settle at 0.02, which is 20 ms or
  // 50 frames a second.
  for (int i = 0; i < 200; ++i) coresvc::Frame(0.02);
  EXPECT_NEAR(fps.DeltaTime(), 0.02f, 1e-5);
  engine::World::Get().GUI();
  EXPECT_EQ(fps.Text(), "20.0ms 50fps");
  EXPECT_EQ(fps.LabelRect().height, 38);
}

}  // namespace
