/*
 * Prepares the interface for a sample page and opens it. The order matters: component types are
 * registered first, then the UI manager gets a root if it has no main canvas, and the panel is
 * opened last, through that manager.
 */
#include "ui/Gallery.h"

#include "core/Main.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/UI.h"
#include "ui/GalleryPanel.h"
#include "ui/UIFramework.h"
#include "ui/UILayer.h"
#include "ui/UIManager.h"

namespace {

// A game root with its main canvas, for runs that have no start scene.
engine::SceneObject& BuildRoot() {
  engine::World& world = engine::World::Get();
  engine::SceneObject& root = world.CreateObject("GameRoot");
  // Hung below the root, which is all that Init is given.
  engine::SceneObject& canvas = world.CreateObject("MainCanvas", &root.GetTransform());
  canvas.AddComponent<engine::Canvas>();
  canvas.AddComponent<engine::CanvasScaler>();
  canvas.AddComponent<engine::GraphicRaycaster>();
  return root;
}

}  // namespace

void OpenGallery() {
  engine::RegisterUIComponents();
  RegisterUIFramework();
  engine::Time::SetTargetFrameRate(Main::kTargetFrameRate);
  UIManager& ui = UIManager::Instance();
  // With a canvas already there, no second root is built and EnableClock keeps its value.
  if (!ui.MainCanvas()) {
    ui.Init(&BuildRoot());
    ui.EnableClock = true;
  }
  ui.OpenPanel<GalleryPanel>(UILayer::Layer_Page_1);
}
