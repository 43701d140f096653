// One frame of the real game drawn headless at 1080 × 1920: the main menu over a running
// level, the bot slicing (game logic, physics, the blade, the world pass and the interface
// pass with every counter, label and button of the page).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "engine/log/Log.h"
#include "engine/ui/UI.h"
#include "game/GameManager.h"
#include "screens/Autoplay.h"
#include "tests/scenes/menu/MenuScene.h"

namespace {

// The game is made once per process (its managers are singletons); the library calls the
// benchmark several times while it settles on an iteration count.
menu_test::MenuScene& Scene() {
  static std::unique_ptr<menu_test::MenuScene> scene;
  if (!scene) {
    engine::Log::SetConsole(false);
    setenv("REDSLICE_RESOURCES", REDSLICE_RESOURCE_DIR, 0);  // run by hand: the source tree
    setenv("REDSLICE_GENERATED", REDSLICE_GENERATED_DIR, 0);
    scene = std::make_unique<menu_test::MenuScene>(menu_test::MenuOptions{.scale = 1});
    InstallAutoplay();
    scene->Open();
    scene->RunUntil(
        [] { return GameManager::Instance().CurrentState() == GlobalEnum::GameState::Running; },
        15 * 10);
    scene->Seconds(3);  // fruit in the air
  }
  return *scene;
}

void MenuFrame(benchmark::State& state) {
  menu_test::MenuScene& scene = Scene();
  for (auto _ : state) scene.Frames(1);
  const engine::UIStats& ui = engine::UI::Stats();
  state.counters["ui_draw_calls"] = ui.drawCalls;
  state.counters["ui_quads"] = ui.quads;
}

}  // namespace

BENCHMARK(MenuFrame)->Unit(benchmark::kMillisecond)->MinTime(5);
BENCHMARK_MAIN();
