#include "app/Bootstrap.h"

#include "core/LoopController.h"
#include "core/Main.h"
#include "data/DataManager.h"
#include "net/SDKManager.h"
#include "engine/audio/Audio.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweens.h"
#include "engine/templates/ComponentRegistry.h"

void InstallEngineModules(engine::Application& app) {
  engine::Tweens::Install(app);
  engine::Audio::Open();
}

void ShutdownEngineModules() { engine::Audio::Close(); }

void RegisterGameComponents() {
  engine::ComponentRegistry::Register<Main>("Main");
  engine::ComponentRegistry::Register<LoopController>("LoopController");
}

void WireManagers() {
  DataManager::SetAnalyticsReporter(EventAction<std::string>([](std::string event) { SDKManager::Instance().KuaiShouEvent(event); }));
}

void BuildStartScene() {
  engine::World& world = engine::World::Get();
  engine::SceneObject& root = world.CreateObject("GameRoot");
  engine::SceneObject& mainObject = world.CreateObject("Main");
  Main& main = mainObject.AddComponent<Main>();
  main.m_GameRoot = &root;
}
