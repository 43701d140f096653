#pragma once
// The real game at 1080 × 1920 for benchmarks that drive the menu scene, quiet on the console.
// Benchmarks run by hand find the content in the source and build trees.
//
// One scene per process (its managers are singletons; the library calls a benchmark several times
// while it settles on an iteration count). A program using it runs its benchmarks through
// RunSceneBenchmarks, which closes the scene before static destruction begins: the engine's
// statics that the scene brought to life (routines, tweens, the world) must still exist then.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "engine/log/Log.h"
#include "tests/scenes/menu/MenuScene.h"

namespace bench {

namespace detail {
inline std::unique_ptr<menu_test::MenuScene>& SceneHolder() {
  static std::unique_ptr<menu_test::MenuScene> scene;
  return scene;
}
}  // namespace detail

// Null until DesignSizeScene() has made the scene.
inline menu_test::MenuScene* MadeScene() {
  return detail::SceneHolder().get();
}

// `options` apply to the making of the scene, on the first call.
inline menu_test::MenuScene& DesignSizeScene(menu_test::MenuOptions options = {.scale = 1}) {
  std::unique_ptr<menu_test::MenuScene>& scene = detail::SceneHolder();
  if (!scene) {
    engine::Log::SetConsole(false);
    setenv("REDSLICE_RESOURCES", REDSLICE_RESOURCE_DIR, 0);
    setenv("REDSLICE_GENERATED", REDSLICE_GENERATED_DIR, 0);
    scene = std::make_unique<menu_test::MenuScene>(options);
  }
  return *scene;
}

// The main of a benchmark program that uses the scene.
inline int RunSceneBenchmarks(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  detail::SceneHolder().reset();
  return 0;
}

}  // namespace bench
