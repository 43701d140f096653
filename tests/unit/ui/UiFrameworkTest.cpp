/*
 * Brings up a headless application with the interface framework for tests, and steps it by whole
 * frames. The constructor sets resource roots and the data folder first, then starts the
 * application, installs the toolkits on it, registers component types and finally gives the UI
 * manager its root. Tests then advance time only through Frames and Seconds.
 */
#include "tests/unit/ui/UiFrameworkTest.h"

#include <unistd.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "engine/audio/Audio.h"
#include "engine/files/Files.h"
#include "engine/render/RenderComponents.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UI.h"
#include "tests/support/Harness.h"
#include "ui/UIFramework.h"
#include "ui/UIManager.h"

namespace ui_test {

namespace {

// An unset variable becomes an empty string, because a std::string must not be built from a null
// pointer.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

}  // namespace

UiWorld::UiWorld(float scale, std::vector<std::string> extraRoots,
                 std::vector<std::pair<int64_t, std::string>> screenshots) {
  // The test's own roots stand ahead of the two taken from the environment.
  std::vector<std::string> roots = std::move(extraRoots);
  roots.push_back(Env("REDSLICE_RESOURCES"));
  roots.push_back(Env("REDSLICE_GENERATED"));
  engine::Resources::SetRoots(std::move(roots));
  // Managers that read the save (the audio switch) write it to a folder of the test's own.
  engine::Files::SetDataFolder(TempRoot("data"));
  engine::AppConfig config;
  config.scale = scale;
  config.screenshots = std::move(screenshots);
  app_ = testing_support::StartHeadless(std::move(config));
  engine::UI::Install(*app_);
  engine::Tweens::Install(*app_);
  engine::Audio::Open();
  engine::RegisterRenderComponents();
  engine::RegisterUIComponents();
  RegisterUIFramework();
  engine::SceneObject& root = engine::World::Get().CreateObject("GameRoot");
  UIManager::Instance().Init(&root);
  // The application's first frame has no length; tests start counting time after it.
  app_->Step();
}

// Shuts the application down while audio is still open; the application object itself is freed
// after this body.
UiWorld::~UiWorld() {
  app_->Shutdown();
  engine::Audio::Close();
}

void UiWorld::Frames(int n) {
  for (int i = 0; i < n; ++i) app_->Step();
}

// Rounds up to whole frames: 0.5 s is 7.5, so 8. The small subtraction keeps float error from
// turning an exact 0.2 s, 3 frames, into 4.
void UiWorld::Seconds(float seconds) {
  Frames(int(std::ceil(seconds * 15 - 1e-3)));
}

// The process id keeps test processes running side by side apart. Within one process the same name
// gives the same folder, with whatever was already written there.
std::string TempRoot(const std::string& name) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("uifw-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir.string();
}

void WriteFile(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path) << text;
}

}  // namespace ui_test
