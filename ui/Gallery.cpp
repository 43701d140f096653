#include "ui/Gallery.h"

#include "core/Main.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UI.h"
#include "ui/GalleryPanel.h"
#include "ui/UIFramework.h"
#include "ui/UILayer.h"
#include "ui/UIManager.h"

void OpenGallery() {
  engine::RegisterUIComponents();
  RegisterUIFramework();
  engine::Time::SetTargetFrameRate(Main::kTargetFrameRate);
  engine::World& world = engine::World::Get();
  engine::SceneObject& root = world.CreateObject("GameRoot");
  engine::SceneObject& canvas = world.CreateObject("MainCanvas", &root.GetTransform());
  canvas.AddComponent<engine::Canvas>();
  canvas.AddComponent<engine::CanvasScaler>();
  UIManager& ui = UIManager::Instance();
  ui.Init(&root);
  ui.EnableClock = true;
  ui.OpenPanel<GalleryPanel>(UILayer::Layer_Page_1);
}
