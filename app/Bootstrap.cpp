#include "app/Bootstrap.h"

#include "core/LoopController.h"
#include "core/Main.h"
#include "data/DataManager.h"
#include "net/SDKManager.h"
#include "engine/anim/AnimComponents.h"
#include "engine/audio/Audio.h"
#include "engine/gui/Gui.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UI.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweens.h"
#include "engine/templates/ComponentRegistry.h"

void InstallEngineModules(engine::Application& app) {
  engine::Renderer::Install(app);
  engine::Physics::Install(app);
  engine::Tweens::Install(app);
  engine::UI::Install(app);
  // Always present: OnGUI code draws through it, visible or not (F1).
  engine::Gui::Install(app);
  engine::Audio::Open();
}

void ShutdownEngineModules() { engine::Audio::Close(); }

void RegisterGameComponents() {
  engine::RegisterRenderComponents();
  engine::RegisterPhysicsComponents();
  engine::RegisterUIComponents();
  engine::RegisterAnimComponents();
  engine::ComponentRegistry::Register<Main>("Main");
  engine::ComponentRegistry::Register<LoopController>("LoopController");
}

void WireManagers() {
  DataManager::SetAnalyticsReporter(EventAction<std::string>([](std::string event) { SDKManager::Instance().KuaiShouEvent(event); }));
}

void BuildStartScene() {
  engine::World& world = engine::World::Get();
  engine::SceneObject& root = world.CreateObject("GameRoot");
  // Main wakes only once its fields are set, as it would from a scene file.
  world.BeginConstruction();
  engine::SceneObject& mainObject = world.CreateObject("Main");
  mainObject.AddComponent<Main>().m_GameRoot = &root;
  world.EndConstruction(&mainObject);
}
