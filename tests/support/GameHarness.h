#pragma once
// The one way a test or a benchmark runs the real game headless, in process, frame by frame:
// a fresh data folder of this process's own, the same random throws in every run, the
// resource roots of the build, an offscreen surface of a scale or a size, and the launcher's
// wiring as far as the test wants it (none, up to the start scene, or a player's whole start
// with the desktop native layer). Scene tests, integration tests and benchmarks build on it.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/app/Application.h"
#include "engine/math/Math.h"
#include "engine/ui/RectTransform.h"

class PlayerData;

namespace desktop {
class DesktopNativeLayer;
}

namespace testing_support {

enum class Bootstrap {
  None,     // a bare application: the test installs and builds what it needs
  Menu,     // the launcher's engine modules, components and start scene; the test opens a page
  StartUp,  // as the launcher starts a player's game: the native layer, the notice first
};

struct GameOptions {
  Bootstrap bootstrap = Bootstrap::Menu;
  float scale = 0.25f;        // of the 1080 × 1920 offscreen surface (1: full size)
  int width = 0, height = 0;  // the surface in pixels instead (letterboxed)
  std::string fixtures;       // a resource root searched before the game's own ("" none)
  std::string backendUrl;     // the backend the game talks to ("" keeps the default)
  bool autoplay = false;      // the bot player
  // A real window drawn by this renderer instead of the offscreen surface (DISPLAY names the
  // X server). It paces its frames to the game's rate as the launcher's window does, while
  // each frame still advances the clock by one frame's time, so it plays the headless frames.
  std::optional<engine::RendererKind> window = std::nullopt;
  // Applied to the fresh save before anything reads it.
  std::function<void(PlayerData&)> save;
};

class GameHarness {
 public:
  explicit GameHarness(GameOptions options = {});
  virtual ~GameHarness();
  GameHarness(const GameHarness&) = delete;
  GameHarness& operator=(const GameHarness&) = delete;

  engine::Application& App() { return *app_; }
  const std::string& DataFolder() const { return dataFolder_; }

  void Frames(int n);
  // Steps until `done` holds (checked after each frame); false after `maxFrames` without.
  bool Until(const std::function<bool()>& done, int maxFrames);
  // Steps until `done` holds, for at most `wallSeconds` of wall time: the bound for waits on
  // the backend, whose replies come in wall time however fast the frames run.
  bool UntilReply(const std::function<bool()>& done, double wallSeconds = 20);
  // Frames for `seconds` of game time, at the game's frame rate.
  void Seconds(double seconds);
  // A scripted finger tap on the middle of a rectangle, through the event system (down in the
  // next frame, up a few frames later).
  static void Tap(const engine::RectTransform& rect);
  // A scripted swipe in design pixels, starting `delay` seconds from now, lasting `seconds`.
  static void Swipe(engine::Vec2 from, engine::Vec2 to, double seconds, double delay = 0.05);
  // The current frame as a PNG at `path` under the build folder ("tests/scenes/x/y.png"),
  // the folders made; its full path. A failed capture is a test failure.
  std::string Shot(const std::string& path);

 private:
  std::unique_ptr<engine::Application> app_;
  std::unique_ptr<desktop::DesktopNativeLayer> native_;
  std::string dataFolder_;
  bool bootstrapped_ = false;
};

}  // namespace testing_support
