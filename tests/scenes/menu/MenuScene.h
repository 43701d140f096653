#pragma once
// The real game headless, as the launcher starts it (app/Bootstrap: the engine modules, every
// template component, the start scene with the play field, Main and the blade), except that
// the test opens the main menu itself with OpenMainMenu (the bootstrap's first-frame call).
// Each test process gets a fresh data folder and the same random throws. A sound log records every
// clip started.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/ui/RectTransform.h"

namespace engine {
class AudioSource;
}

class MainMenuPage;

namespace menu_test {

struct MenuOptions {
  float scale = 0.25f;   // of the 1080 × 1920 offscreen surface (1 for screenshots)
  bool inGuide = false;  // PlayerData.IsGuide before the menu reads it
  int countDown = 3;     // the game context's CountDown
  // Off for benchmarks that count the game's allocations: the log of sounds grows.
  bool recordSounds = true;
};

class MenuScene {
 public:
  explicit MenuScene(MenuOptions options = {});
  ~MenuScene();

  engine::Application& App() { return *app_; }
  // Opens the main menu (the bootstrap's first-frame call).
  MainMenuPage& Open();
  void Frames(int n);
  // Steps until `done` holds (checked after each frame); false after `maxFrames` without.
  bool RunUntil(const std::function<bool()>& done, int maxFrames);
  void Seconds(double s) { Frames(int(s * 15 + 0.5)); }
  // Clips started so far (resource names without "Audios/"), in order.
  const std::vector<std::string>& Sounds() const { return sounds_; }
  int SoundCount(const std::string& clip) const;
  const std::string& DataFolder() const { return dataFolder_; }
  // A scripted finger tap on the middle of a rectangle, through the event system (down in the
  // next frame, up a few frames later).
  static void Tap(const engine::RectTransform& rect);

 private:
  void RecordSounds();  // a late-update listener of the loop object

  std::unique_ptr<engine::Application> app_;
  std::string dataFolder_;
  bool recordSounds_ = true;
  std::vector<std::string> sounds_;
  std::vector<engine::AudioSource*> sources_;  // reused by each frame's look at the sources
  struct Playing;
  std::vector<std::unique_ptr<Playing>> playing_;
};

}  // namespace menu_test
