#include "core/LoopManager.h"

#include "engine/scene/World.h"

LoopManager::LoopManager() {
  Controller();
}

// The loop object is never destroyed by the game; should anything remove it anyway (the end
// of a run, a test), the next access builds a fresh one instead of touching a dead object.
LoopController& LoopManager::Controller() {
  if (!controller) {
    engine::SceneObject& object = engine::World::Get().CreateObject("LoopController");
    controller = &object.AddComponent<LoopController>();
  }
  return *controller;
}
