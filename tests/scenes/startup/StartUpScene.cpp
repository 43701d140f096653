#include "tests/scenes/startup/StartUpScene.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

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
#include "screens/LoadingPage.h"
#include "tests/support/Harness.h"
#include "ui/UIManager.h"

namespace startup_test {

StartUpScene::StartUpScene(const std::string& backendUrl, StartUpOptions options) {
  engine::Time::Reset();
  engine::Random::Seed(1);
  std::vector<std::string> roots;
  for (const char* env : {"REDSLICE_RESOURCES", "REDSLICE_GENERATED"})
    if (const char* root = std::getenv(env); root && *root) roots.emplace_back(root);
  engine::Resources::SetRoots(std::move(roots));
  dataFolder_ =
      (std::filesystem::temp_directory_path() / fmt::format("redslice-startup-{}", ::getpid()))
          .string();
  std::filesystem::remove_all(dataFolder_);
  engine::Files::SetDataFolder(dataFolder_);
  ConstValue::SetHostHttpServer(backendUrl);
  ConstValue::SetHostRequestIPAddress(ConstValue::Host_Http_Server + "ip/lookup");
  if (options.save) options.save(DataManager::Instance().PlayerData());

  app_ = testing_support::StartHeadless(options.scale);
  native_ = desktop::DesktopNativeLayer::Install(*app_);
  InstallEngineModules(*app_);
  RegisterGameComponents();
  WireManagers();
  BuildStartScene(FirstPage::StartUp);
  if (options.autoplay) InstallAutoplayBot();
}

StartUpScene::~StartUpScene() {
  app_->Shutdown();
  native_.reset();
  ShutdownEngineModules();
  std::filesystem::remove_all(dataFolder_);
}

void StartUpScene::Frames(int n) {
  for (int i = 0; i < n; ++i) app_->Step();
}

bool StartUpScene::RunUntil(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    Frames(1);
    if (done()) return true;
  }
  return false;
}

bool StartUpScene::RunUntilWallClock(const std::function<bool()>& done, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    Frames(1);
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

LoadingPage* StartUpScene::Loading() {
  if (!UIManager::Instance().IsOpen("LoadingPage")) return nullptr;
  return dynamic_cast<LoadingPage*>(UIManager::Instance().GetScript("LoadingPage"));
}

}  // namespace startup_test
