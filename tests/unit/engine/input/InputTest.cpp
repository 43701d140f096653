/*
 * Checks that a scripted pointer moves through down, held and up on the frames its times name,
 * that bad script lines are reported, and that resource paths cannot climb out of their roots.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/resources/Resources.h"
#include "tests/support/Harness.h"

using namespace engine;

TEST(Input, ScriptDrivesThePointerFrameByFrame) {
  testing_support::HeadlessApp app(10);
  ASSERT_TRUE(Input::ParseScript(
      "# swipe\n0.1 swipe 0.3 100 1000 300 800\n0.5 down 10 20\n0.6 up 10 20\n", "s"));
  app.Frames(2);  // frame 1 is at t = 0.1
  ASSERT_NE(Input::GetPointer(0), nullptr);
  EXPECT_TRUE(Input::GetPointer(0)->down);
  app.Frames(1);
  EXPECT_FALSE(Input::GetPointer(0)->down);
  EXPECT_TRUE(Input::GetPointer(0)->held);
  // This frame is at t = 0.2, halfway through the swipe from 0.1 to 0.3, so x is halfway from 100
  // to 300.
  EXPECT_NEAR(Input::GetPointer(0)->position.x, 200, 0.5);
  app.Frames(1);
  EXPECT_TRUE(Input::GetPointer(0)->up);
  EXPECT_NEAR(Input::GetPointer(0)->position.y, 800, 0.5);
  app.Frames(1);
  EXPECT_EQ(Input::PointerCount(), 0);
  // Frames at 0.5, 0.6 and 0.7 cover the separate down and up.
  app.Frames(3);
  EXPECT_TRUE(Input::ScriptFinished());
}

TEST(Input, BadScriptLinesAreReportedWithTheirNumber) {
  testing_support::LogCapture log;
  EXPECT_FALSE(Input::ParseScript("0.1 down 1 2\n0.2 jump 1 2\n0.3 up x\n", "demo.txt"));
  EXPECT_TRUE(log.Contains("demo.txt:2"));
  EXPECT_TRUE(log.Contains("demo.txt:3"));
}

TEST(Resources, PathsMayNotLeaveTheRoots) {
  for (const char* bad : {"", "/etc/passwd", "../x", "a/../../x", "a/./b", "a\\b"})
    EXPECT_FALSE(Resources::IsSafePath(bad)) << bad;
  // Two dots are refused as a whole path segment, not inside a name such as a..b.
  for (const char* good : {"Configs/LevelConfig", "Audios/飞溅3", "a..b/c"})
    EXPECT_TRUE(Resources::IsSafePath(good)) << good;
}
