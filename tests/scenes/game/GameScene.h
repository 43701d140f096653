#pragma once
// A headless play field for the game's scene tests: the engine modules installed, every
// template component registered, a camera fitted to the design, the game manager, an
// interface root with the blade controller, on the harness's bare application. Resources come
// from the optional fixture folder first, then the game's tree.
#include <string>

#include "engine/math/Math.h"
#include "tests/support/GameHarness.h"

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

class GameScene : public testing_support::GameHarness {
 public:
  explicit GameScene(SceneOptions options = {});
  // The field's wooden background behind everything, as the start scene has it.
  void AddFieldBackground();
  // The level game, created and switched to Running (the main menu's part).
  LevelGame& StartLevel();
  // A whole entity of that kind held still at a world point (no gravity, no velocity).
  Entity* Hang(int entityID, engine::Vec3 position);
  // The screen point (design pixels) of a world point.
  static engine::Vec2 ScreenOf(engine::Vec3 world);
};

}  // namespace game_test
