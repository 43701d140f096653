#pragma once
// A headless play field for the game's scene tests: the engine modules installed, every
// template component registered, a camera fitted to the design, the game manager, an
// interface root with the blade controller, and a fresh data folder. Resources come from the
// optional fixture folder first, then the game's tree.
#include <memory>
#include <string>

#include "engine/app/Application.h"
#include "engine/math/Math.h"

class Entity;
class LevelGame;

namespace game_test {

struct SceneOptions {
  float scale = 0.25f;        // window scale of the offscreen surface (1: full 1080 × 1920)
  int width = 0, height = 0;  // the offscreen surface in pixels instead (letterboxed)
  std::string fixtures;       // a resource root searched before the game's own ("" none)
  bool inGuide = false;       // PlayerData.IsGuide before anything reads it
  bool drawing = true;        // false: no renderer and no interface pass (logic benchmarks)
};

class GameScene {
 public:
  explicit GameScene(SceneOptions options = {});
  ~GameScene();

  engine::Application& App() { return *app_; }
  void Frames(int n);
  // The field's wooden background behind everything, as the start scene has it.
  void AddFieldBackground();
  // The level game, created and switched to Running (the main menu's part).
  LevelGame& StartLevel();
  // A whole entity of that kind held still at a world point (no gravity, no velocity).
  Entity* Hang(int entityID, engine::Vec3 position);
  // The screen point (design pixels) of a world point.
  static engine::Vec2 ScreenOf(engine::Vec3 world);
  // Plays a scripted pointer swipe starting `delay` seconds from now, lasting `seconds`.
  static void Swipe(engine::Vec2 from, engine::Vec2 to, double seconds, double delay = 0.05);
  const std::string& DataFolder() const { return dataFolder_; }

 private:
  std::unique_ptr<engine::Application> app_;
  std::string dataFolder_;
};

}  // namespace game_test
