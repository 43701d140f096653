#pragma once
// The real game headless, as the launcher starts it (app/Bootstrap: the engine modules, every
// template component, the start scene with the play field, Main and the blade), except that
// the test opens the main menu itself with OpenMainMenu (the bootstrap's first-frame call).
// A sound log records every clip started.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/GameHarness.h"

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
  // A real window with this renderer instead of the offscreen surface (GameOptions::window).
  std::optional<engine::RendererKind> window = std::nullopt;
};

class MenuScene : public testing_support::GameHarness {
 public:
  explicit MenuScene(MenuOptions options = {});
  ~MenuScene() override;

  // Opens the main menu (the bootstrap's first-frame call).
  MainMenuPage& Open();
  // Clips started so far (resource names without "Audios/"), in order.
  const std::vector<std::string>& Sounds() const { return sounds_; }
  int SoundCount(const std::string& clip) const;

 private:
  void RecordSounds();  // a late-update listener of the loop object

  bool recordSounds_ = true;
  std::vector<std::string> sounds_;
  std::vector<engine::AudioSource*> sources_;  // reused by each frame's look at the sources
  struct Playing;
  std::vector<std::unique_ptr<Playing>> playing_;
};

}  // namespace menu_test
