/*
 * Builds a small playable field directly in code, with a camera, a game manager, a fruit parent
 * and a blade on a canvas, so that tests can run game logic without the menu. The constructor
 * starts the harness with no bootstrap, installs the engine systems, registers the component types
 * and only then creates the objects. After that a test can start a level, hang entities at chosen
 * points and turn world positions into screen points for its input. The parts meet through shared
 * state: the manager and entity singletons, the current world and the interface root in GameSeams.
 */
#include "tests/scenes/game/GameScene.h"

#include "data/DataManager.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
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

namespace game_test {

namespace {

void BuildField() {
  engine::World& world = engine::World::Get();
  engine::SceneObject& cameraObject = world.CreateObject("Main Camera");
  engine::Camera& camera = cameraObject.AddComponent<engine::Camera>();
  cameraObject.AddComponent<CameraAdaption>();

  engine::SceneObject& field = world.CreateObject("GameManager");
  field.AddComponent<GameManager>();
  engine::SceneObject& fruits = world.CreateObject("Fruits", &field.GetTransform());
  // The GameManager component has to be added before this line, which reaches it through
  // Instance().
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

namespace {

testing_support::GameOptions Bare(const SceneOptions& options) {
  testing_support::GameOptions bare;
  bare.bootstrap = testing_support::Bootstrap::None;
  bare.scale = options.scale;
  bare.width = options.width;
  bare.height = options.height;
  bare.fixtures = options.fixtures;
  // The flag is captured by value, so the callback keeps no reference to the options.
  bare.save = [inGuide = options.inGuide](PlayerData& save) { save.IsGuide = inGuide; };
  return bare;
}

}  // namespace

GameScene::GameScene(SceneOptions options) : GameHarness(Bare(options)) {
  engine::Physics::Install(App());
  engine::Tweens::Install(App());
  if (options.drawing) engine::UI::Install(App());
  // Nothing to draw, so no frame is cleared and presented either (a full-screen clear cost a
  // logic benchmark more than its entities' updates).
  if (!options.drawing) App().SetDrawAll(false);
  // UI types are registered even without drawing, because BuildField adds a Canvas and
  // RectTransforms either way.
  engine::RegisterRenderComponents();
  engine::RegisterPhysicsComponents();
  engine::RegisterUIComponents();
  RegisterGameComponents_Game();
  BuildField();
}

void GameScene::AddFieldBackground() {
  engine::SceneObject& background = engine::World::Get().CreateObject("Background");
  background.GetTransform().localPosition = {0, 0, 30};
  auto& picture = background.AddComponent<engine::SpriteRenderer>();
  picture.sprite = engine::Resources::Load<engine::Sprite>("Sprites/Field/Background");
  picture.sortingOrder = -10;
}

// Goes straight from creation to Running, so the level is already in play when the caller gets it.
LevelGame& GameScene::StartLevel() {
  LevelGame& game = *GameManager::Instance().CreateGame<LevelGame>(GlobalEnum::GameType::Default);
  game.ChangeState(GlobalEnum::GameState::Running);
  return game;
}

// Gravity is switched off and both velocities are cleared so that the entity stays where it was
// put until something acts on it. Returns null when no entity could be created for the ID.
Entity* GameScene::Hang(int entityID, engine::Vec3 position) {
  Entity* entity = EntityManager::Instance().CreateEntity<Entity>(entityID);
  if (!entity) return nullptr;
  entity->GetTransform().localPosition = position;
  entity->SetUseGravity(false);
  entity->ResetVelocity();
  entity->ResetAngularVelocity();
  return entity;
}

// Projects through the main camera and drops the depth.
engine::Vec2 GameScene::ScreenOf(engine::Vec3 world) {
  engine::Vec3 s = engine::Camera::Main()->WorldToScreenPoint(world);
  return {s.x, s.y};
}

}  // namespace game_test
