#pragma once
// The real game for the menu benchmarks, made once per process: drawn at 1080 × 1920, the
// autoplay bot playing, a level running with fruit in the air.
#include "app/Autoplay.h"
#include "app/Bootstrap.h"
#include "bench/support/DesignSizeScene.h"
#include "game/GameManager.h"
#include "tests/scenes/menu/MenuScene.h"

namespace menu_bench {

// withRewards: the launcher's reward wiring too (offers, flying icons); `options` make the
// scene (another size, a real window).
inline menu_test::MenuScene& PlayingScene(bool withRewards = false,
                                          menu_test::MenuOptions options = {.scale = 1}) {
  if (menu_test::MenuScene* made = bench::MadeScene()) return *made;
  menu_test::MenuScene& scene = bench::DesignSizeScene(options);
  if (withRewards) WireManagers();
  InstallAutoplay();
  scene.Open();
  scene.Until(
      [] { return GameManager::Instance().CurrentState() == GlobalEnum::GameState::Running; },
      15 * 10);
  scene.Seconds(3);  // fruit in the air
  return scene;
}

}  // namespace menu_bench
