#pragma once
// The real game headless from its first frame, as the launcher starts it: the desktop native
// layer, the engine modules, every template component, the start scene whose Main opens the
// notice; the autoplay bot on request. The backend address is the test's. Each test process
// gets a fresh data folder.
#include <functional>
#include <memory>
#include <string>

#include "engine/app/Application.h"
#include "engine/ui/RectTransform.h"
#include "tests/scenes/menu/MenuScene.h"

class LoadingPage;
class PlayerData;

namespace desktop {
class DesktopNativeLayer;
}

namespace startup_test {

struct StartUpOptions {
  float scale = 0.25f;
  bool autoplay = false;
  // Applied to the save before the first page reads it (the save is made fresh).
  std::function<void(PlayerData&)> save;
};

class StartUpScene {
 public:
  StartUpScene(const std::string& backendUrl, StartUpOptions options = {});
  ~StartUpScene();

  engine::Application& App() { return *app_; }
  void Frames(int n);
  // Steps until `done` holds (checked after each frame); false after `maxFrames` without.
  bool RunUntil(const std::function<bool()>& done, int maxFrames);
  // The same, bounded by `seconds` of wall-clock time (a frame every few milliseconds), for
  // waits on the outside world, which frames do not shorten.
  bool RunUntilWallClock(const std::function<bool()>& done, double seconds);
  // The loading page once it is open, else null.
  static LoadingPage* Loading();
  // A finger tap on the middle of a rectangle, through the event system.
  static void Tap(const engine::RectTransform& rect) { menu_test::MenuScene::Tap(rect); }

 private:
  std::unique_ptr<engine::Application> app_;
  std::unique_ptr<desktop::DesktopNativeLayer> native_;
  std::string dataFolder_;
};

}  // namespace startup_test
