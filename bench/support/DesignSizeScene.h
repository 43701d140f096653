#pragma once
// The real game at 1080 × 1920 for benchmarks that drive the menu scene, quiet on the console.
// Benchmarks run by hand find the content in the source and build trees.
//
// One scene per process (its managers are singletons; the library calls a benchmark several times
// while it settles on an iteration count). It is closed by an exit handler registered once it is
// made: the engine's own statics it brought to life are destroyed after that handler runs, whereas
// a scene held in a caller's static would be destroyed after them and touch a dead world.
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
    std::atexit([] { detail::SceneHolder().reset(); });
  }
  return *scene;
}

}  // namespace bench
