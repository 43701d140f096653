// The frame loop survives a failing module hook or event filter.
#include <gtest/gtest.h>

#include <SDL.h>

#include <stdexcept>

#include "engine/app/Application.h"
#include "tests/support/Harness.h"

using engine::Application;
using engine::LogLevel;

TEST(Application, AHookFailingWithAnyExceptionIsLoggedAndTheFrameGoesOn) {
  testing_support::HeadlessApp app;
  testing_support::LogCapture log;
  int later = 0;
  // An int is no std::exception, so only a catch-all handler can stop it, and the log can name no
  // reason. The runtime_error below has its text logged.
  app.App().AddHook(Application::Phase::Animate, [] { throw 42; });
  app.App().AddHook(Application::Phase::Draw, [] { throw std::runtime_error("module broke"); });
  // Added to the same phase after the throwing hook: it counts 2 over two frames only if the
  // failure skips neither the later hooks nor the next frame.
  app.App().AddHook(Application::Phase::Animate, [&] { ++later; });
  app.App().AddEventHook([](const SDL_Event&) -> bool { throw 7; });
  SDL_Event event{};
  event.type = SDL_USEREVENT;
  SDL_PushEvent(&event);
  app.Frames(2);
  EXPECT_EQ(later, 2);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "a frame hook failed with an unknown error"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "a frame hook failed: module broke"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "an event hook failed with an unknown error"));
}
