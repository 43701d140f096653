#include <gtest/gtest.h>

#include "app/Bootstrap.h"
#include "app/LaunchOptions.h"
#include "core/LoopManager.h"
#include "engine/app/Application.h"
#include "engine/time/Time.h"

TEST(Launcher, AFrameBudgetEndsThroughTheQuitPath) {
  engine::AppConfig config;
  config.headless = true;
  config.frames = 30;
  config.scale = 0.25f;
  engine::Application app(config);
  ASSERT_TRUE(app.Init());
  RegisterGameComponents();
  BuildStartScene();
  int quits = 0;
  LoopManager::Instance().AddOnApplicationQuitListener(EventAction<>([&] { ++quits; }));
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(quits, 1);
  EXPECT_EQ(engine::Time::FrameCount(), 30);
  EXPECT_EQ(engine::Time::TargetFrameRate(), 15) << "Main fixes the frame rate";
}

TEST(Launcher, OptionsAreParsedOrRefused) {
  std::string error;
  const char* good[] = {"redslice",     "--headless",
                        "--frames",     "30",
                        "--seed",       "7",
                        "--scale",      "0.5",
                        "--screenshot", "29:/tmp/a.png",
                        "--screenshot", "3:b.png",
                        "--data-dir",   "/tmp/d"};
  auto o = ParseLaunchOptions(std::size(good), good, error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->frames, 30);
  EXPECT_EQ(*o->seed, 7u);
  EXPECT_FLOAT_EQ(o->scale, 0.5f);
  ASSERT_EQ(o->screenshots.size(), 2u);
  EXPECT_EQ(o->screenshots[0].first, 29);
  EXPECT_EQ(o->screenshots[0].second, "/tmp/a.png");

  const std::vector<std::vector<const char*>> bad = {
      {"redslice", "--bogus"},
      {"redslice", "--frames"},
      {"redslice", "--frames", "-1"},
      {"redslice", "--frames", "3x"},
      {"redslice", "--scale", "0"},
      {"redslice", "--screenshot", "abc"},
      {"redslice", "--screenshot", "5:"},
      {"redslice", "--seed", "-4"},
      {"redslice", "--data-dir", ""},
  };
  for (const auto& args : bad) {
    EXPECT_FALSE(ParseLaunchOptions(int(args.size()), args.data(), error)) << args.back();
    EXPECT_FALSE(error.empty());
  }
}
