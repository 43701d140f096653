/*
 * Runs one game per harness and steps it frame by frame. The constructor first sets the
 * process-wide state (clock, random seed, resource roots, data folder, backend hosts), then starts
 * the application and wires as much of the launcher as the bootstrap level asks for. Taps and
 * swipes only queue scripted input, which plays out as later frames run. The destructor takes the
 * parts down and deletes the data folder.
 */
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include <fmt/format.h>

#include "app/Bootstrap.h"
#include "data/ConstValue.h"
#include "data/DataManager.h"
#include "engine/files/Files.h"
#include "engine/input/Input.h"
#include "engine/random/Random.h"
#include "engine/resources/Resources.h"
#include "engine/time/Time.h"
#include "native/DesktopNativeLayer.h"
#include "tests/support/Harness.h"

namespace testing_support {

namespace {

void UseResources(const std::string& fixtures) {
  std::vector<std::string> roots;
  if (!fixtures.empty()) roots.push_back(fixtures);
  // An unset or empty variable adds no root.
  for (const char* env : {"REDSLICE_RESOURCES", "REDSLICE_GENERATED"})
    if (const char* root = std::getenv(env); root && *root) roots.emplace_back(root);
  engine::Resources::SetRoots(std::move(roots));
}

void UseBackend(const std::string& url) {
  if (url.empty()) return;
  ConstValue::SetHostHttpServer(url);
  // Built from the host just set, so this must follow SetHostHttpServer.
  ConstValue::SetHostRequestIPAddress(ConstValue::Host_Http_Server + "ip/lookup");
}

std::unique_ptr<engine::Application> Start(engine::AppConfig config,
                                           std::optional<engine::RendererKind> window) {
  if (!window) return StartHeadless(std::move(config));
  config.renderer = *window;
  auto app = std::make_unique<engine::Application>(std::move(config));
  if (!app->Init()) throw std::runtime_error("the window did not open");
  engine::Time::SetTargetFrameRate(15);
  // Each step counts as 1/15 s of game time, however long the real frame took.
  app->SetFrameTimeTap([](double) { return 1.0 / engine::Time::TargetFrameRate(); });
  return app;
}

}  // namespace

GameHarness::GameHarness(GameOptions options) {
  engine::Time::Reset();
  engine::Random::Seed(1);  // the same throws in every run
  UseResources(options.fixtures);
  // The process id keeps parallel test processes apart; harnesses within one process share the
  // folder, so only one may live at a time.
  dataFolder_ =
      (std::filesystem::temp_directory_path() / fmt::format("redslice-game-{}", ::getpid()))
          .string();
  std::filesystem::remove_all(dataFolder_);
  engine::Files::SetDataFolder(dataFolder_);
  UseBackend(options.backendUrl);
  if (options.save) options.save(DataManager::Instance().PlayerData());

  engine::AppConfig config;
  config.scale = options.scale;
  config.width = options.width;
  config.height = options.height;
  app_ = Start(std::move(config), options.window);
  // bootstrapped_ stays false here, so the destructor skips ShutdownEngineModules; autoplay has no
  // effect either.
  if (options.bootstrap == Bootstrap::None) return;
  if (options.bootstrap == Bootstrap::StartUp)
    native_ = desktop::DesktopNativeLayer::Install(*app_);
  InstallEngineModules(*app_);
  bootstrapped_ = true;
  RegisterGameComponents();
  if (options.bootstrap == Bootstrap::StartUp) WireManagers();
  BuildStartScene(options.bootstrap == Bootstrap::StartUp ? FirstPage::StartUp : FirstPage::None);
  if (options.autoplay) InstallAutoplayBot();
}

GameHarness::~GameHarness() {
  // The native layer was installed on the application, so it is released after the shutdown but
  // while the app_ object still exists.
  app_->Shutdown();
  native_.reset();
  if (bootstrapped_) ShutdownEngineModules();
  std::filesystem::remove_all(dataFolder_);
}

void GameHarness::Frames(int n) {
  for (int i = 0; i < n; ++i) app_->Step();
}

bool GameHarness::Until(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    Frames(1);
    if (done()) return true;
  }
  return false;
}

// Unlike Until, checks before the first step, so a condition that already holds costs no frame.
bool GameHarness::UntilReply(const std::function<bool()>& done, double wallSeconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    Frames(1);
  }
  return true;
}

void GameHarness::Seconds(double seconds) {
  // Rounds to the nearest frame: at 15 frames a second, 0.5 s is 7.5 + 0.5, so 8 frames.
  Frames(int(seconds * engine::Time::TargetFrameRate() + 0.5));
}

void GameHarness::Tap(const engine::RectTransform& rect) {
  const engine::Rect r = rect.GetRect();
  const engine::Vec2 at = rect.LocalToScreen().Apply({r.x + r.width / 2, r.y + r.height / 2});
  // At 15 frames a second the steps end at about 0.067, 0.133 and 0.2 s, so the press at 0.01
  // falls in the first and the release at 0.15 in the third.
  const double now = engine::Time::UnscaledSinceStart();
  engine::Input::ParseScript(
      fmt::format("{} down {} {}\n{} up {} {}\n", now + 0.01, at.x, at.y, now + 0.15, at.x, at.y),
      "tap");
}

void GameHarness::Swipe(engine::Vec2 from, engine::Vec2 to, double seconds, double delay) {
  const double start = engine::Time::UnscaledSinceStart() + delay;
  // The script takes the end as a time on the same clock, not as a duration.
  engine::Input::ParseScript(
      fmt::format("{} swipe {} {} {} {} {}\n", start, start + seconds, from.x, from.y, to.x, to.y),
      "swipe");
}

std::string GameHarness::Shot(const std::string& path) {
  const char* binary = std::getenv("REDSLICE_BINARY_DIR");
  const std::filesystem::path file = std::filesystem::path(binary ? binary : ".") / path;
  std::filesystem::create_directories(file.parent_path());
  // EXPECT does not stop the test, so the path is returned even when the capture failed.
  EXPECT_TRUE(app_->SaveScreenshot(file.string())) << file;
  return file.string();
}

}  // namespace testing_support
