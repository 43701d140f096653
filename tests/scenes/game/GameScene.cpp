/*
 * Builds a complete game for one test and takes it down again. The constructor resets clock and
 * random numbers, chooses resource roots and data folder, starts the application, installs modules
 * and registers components, and only then creates the field's objects. From there a test sets
 * things up with StartLevel, Hang and Swipe, and game time advances as Frames steps the
 * application.
 */
#include "tests/scenes/game/GameScene.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include <fmt/format.h>

#include "data/DataManager.h"
#include "engine/files/Files.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/random/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UI.h"
#include "game/BladeController.h"
#include "game/CameraAdaption.h"
#include "game/EntityBase.h"
#include "game/EntityManager.h"
#include "game/GameComponents.h"
#include "game/GameManager.h"
#include "game/GameSeams.h"
#include "tests/support/Harness.h"

namespace game_test {

namespace {

void UseResources(const std::string& fixtures) {
  std::vector<std::string> roots;
  // Roots keep their order: the fixture folder, then REDSLICE_RESOURCES, then REDSLICE_GENERATED.
  // An unset or empty one is left out, so the list can end up empty.
  if (!fixtures.empty()) roots.push_back(fixtures);
  for (const char* env : {"REDSLICE_RESOURCES", "REDSLICE_GENERATED"})
    if (const char* root = std::getenv(env); root && *root) roots.emplace_back(root);
  engine::Resources::SetRoots(std::move(roots));
}

void BuildField() {
  engine::World& world = engine::World::Get();
  engine::SceneObject& cameraObject = world.CreateObject("Main Camera");
  engine::Camera& camera = cameraObject.AddComponent<engine::Camera>();
  cameraObject.AddComponent<CameraAdaption>();

  engine::SceneObject& field = world.CreateObject("GameManager");
  field.AddComponent<GameManager>();
  // A child of the GameManager object, so moving that object, as the bomb's shake does, carries
  // the fruit's parent along.
  engine::SceneObject& fruits = world.CreateObject("Fruits", &field.GetTransform());
  GameManager::Instance().GameContext().m_FruitParent = &fruits.GetTransform();

  // The interface root lies in front of the play camera, so the blade's world position is
  // the finger's point on the field.
  engine::SceneObject& canvasObject = world.CreateObject("Canvas");
  engine::Canvas& canvas = canvasObject.AddComponent<engine::Canvas>();
  canvas.worldCamera = &camera;
  canvas.planeDistance = 10;
  auto& root = canvasObject.AddComponent<engine::RectTransform>();
  GameSeams::UIRootNode = &root;
  engine::SceneObject& bladeObject =
      world.CreateObject("BladeController", &canvasObject.GetTransform());
  bladeObject.AddComponent<engine::RectTransform>();
  bladeObject.AddComponent<BladeController>();
}

}  // namespace

GameScene::GameScene(SceneOptions options) {
  engine::Time::Reset();
  engine::Random::Seed(1);  // the same throws in every run
  UseResources(options.fixtures);
  dataFolder_ =
      (std::filesystem::temp_directory_path() / fmt::format("redslice-game-{}", ::getpid()))
          .string();
  // The name holds the process ID, so test processes running side by side keep apart, but scenes
  // within one process share the path. Clearing it first keeps one scene's saved data out of the
  // next.
  std::filesystem::remove_all(dataFolder_);
  engine::Files::SetDataFolder(dataFolder_);
  DataManager::Instance().PlayerData().IsGuide = options.inGuide;

  engine::AppConfig config;
  config.scale = options.scale;
  config.width = options.width;
  config.height = options.height;
  app_ = testing_support::StartHeadless(std::move(config));
  engine::Physics::Install(*app_);
  engine::Tweens::Install(*app_);
  // Only the install depends on drawing; the interface components are registered either way,
  // because BuildField adds a canvas and RectTransforms in both cases.
  if (options.drawing) engine::UI::Install(*app_);
  engine::RegisterRenderComponents();
  engine::RegisterPhysicsComponents();
  engine::RegisterUIComponents();
  RegisterGameComponents_Game();
  BuildField();
}

GameScene::~GameScene() {
  // Shutdown comes first, so files written while the application closes are removed too.
  app_->Shutdown();
  std::filesystem::remove_all(dataFolder_);
}

void GameScene::Frames(int n) {
  for (int i = 0; i < n; ++i) app_->Step();
}

void GameScene::AddFieldBackground() {
  engine::SceneObject& background = engine::World::Get().CreateObject("Background");
  // Larger z is farther from the camera, so this lies behind fruit hung at z 0.
  background.GetTransform().localPosition = {0, 0, 30};
  auto& picture = background.AddComponent<engine::SpriteRenderer>();
  picture.sprite = engine::Resources::Load<engine::Sprite>("Sprites/Field/Background");
  picture.sortingOrder = -10;
}

LevelGame& GameScene::StartLevel() {
  LevelGame& game = *GameManager::Instance().CreateGame<LevelGame>(GlobalEnum::GameType::Default);
  game.ChangeState(GlobalEnum::GameState::Running);
  return game;
}

Entity* GameScene::Hang(int entityID, engine::Vec3 position) {
  // The entity may come from the pool, so gravity and both velocities are set afresh below. An ID
  // that cannot be made gives null.
  Entity* entity = EntityManager::Instance().CreateEntity<Entity>(entityID);
  if (!entity) return nullptr;
  entity->GetTransform().localPosition = position;
  entity->SetUseGravity(false);
  entity->ResetVelocity();
  entity->ResetAngularVelocity();
  return entity;
}

engine::Vec2 GameScene::ScreenOf(engine::Vec3 world) {
  engine::Vec3 s = engine::Camera::Main()->WorldToScreenPoint(world);
  return {s.x, s.y};
}

void GameScene::Swipe(engine::Vec2 from, engine::Vec2 to, double seconds, double delay) {
  // Returns at once; the swipe plays during later Frames calls. At clock time 2, a delay of 0.5
  // and 0.25 seconds give a swipe from 2.5 to 2.75.
  const double start = engine::Time::UnscaledSinceStart() + delay;
  const std::string script =
      fmt::format("{} swipe {} {} {} {} {}\n", start, start + seconds, from.x, from.y, to.x, to.y);
  engine::Input::ParseScript(script, "swipe");
}

}  // namespace game_test
