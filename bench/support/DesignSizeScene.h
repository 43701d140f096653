#pragma once
// The real game at 1080 × 1920 for benchmarks that drive the menu scene, quiet on the console.
// Benchmarks run by hand find the content in the source and build trees.
#include <cstdlib>
#include <memory>

#include "engine/log/Log.h"
#include "tests/scenes/menu/MenuScene.h"

namespace bench {

inline std::unique_ptr<menu_test::MenuScene> DesignSizeScene(menu_test::MenuOptions options = {
                                                                 .scale = 1}) {
  engine::Log::SetConsole(false);
  setenv("REDSLICE_RESOURCES", REDSLICE_RESOURCE_DIR, 0);
  setenv("REDSLICE_GENERATED", REDSLICE_GENERATED_DIR, 0);
  return std::make_unique<menu_test::MenuScene>(options);
}

}  // namespace bench
