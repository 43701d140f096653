#include "app/Bootstrap.h"

#include "app/Autoplay.h"
#include "core/FPSDisplay.h"
#include "core/LoopController.h"
#include "core/Main.h"
#include "data/DataManager.h"
#include "engine/anim/AnimComponents.h"
#include "engine/audio/Audio.h"
#include "engine/gui/Gui.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/World.h"
#include "engine/templates/ComponentRegistry.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UI.h"
#include "engine/video/VideoPlayer.h"
#include "game/BladeController.h"
#include "game/CameraAdaption.h"
#include "game/GameComponents.h"
#include "game/GameManager.h"
#include "game/GameSeams.h"
#include "net/NetBridge.h"
#include "net/SDKManager.h"
#include "rewards/RewardSeams.h"
#include "rewards/ads/ADEventManager.h"
#include "rewards/redpackets/RedPacketController.h"
#include "rewards/tasks/TaskManager.h"
#include "screens/rewards/RewardFlow.h"
#include "screens/startup/LoadingPage.h"
#include "screens/startup/StartFlow.h"
#include "ui/Gallery.h"
#include "ui/UIFramework.h"
#include "ui/UIManager.h"
#include "ui/UITip.h"

void InstallEngineModules(engine::Application& app) {
  engine::Renderer::Install(app);
  engine::Physics::Install(app);
  engine::Tweens::Install(app);
  engine::UI::Install(app);
  // Always present: OnGUI code draws through it. Players start without the debug overlay;
  // F1 shows it.
  engine::Gui::Install(app);
  engine::Gui::SetVisible(false);
  // Takes no application, unlike the modules above; its counterpart is the Close in
  // ShutdownEngineModules.
  engine::Audio::Open();
}

// The launcher gets here even when the frame loop threw, because RunGuarded turns the exception
// into a return code; the application object is still alive at that point.
void ShutdownEngineModules() {
  engine::Audio::Close();
}

void RegisterGameComponents() {
  engine::RegisterRenderComponents();
  engine::RegisterPhysicsComponents();
  engine::RegisterUIComponents();
  engine::RegisterAnimComponents();
  engine::RegisterVideoComponents();
  RegisterUIFramework();
  RegisterGameComponents_Game();
  RedPacketController::RegisterComponents();
  RegisterScreenPanels();
  engine::ComponentRegistry::Register<Main>("Main");
  engine::ComponentRegistry::Register<LoopController>("LoopController");
  engine::ComponentRegistry::Register<FPSDisplay>("FPSDisplay");
}

namespace {

// The task list and the milestone reports hear of the game's activity; both managers come up
// on first use (the milestone window starts then).
void WireRewardReports() {
  // Captures nothing and fetches the manager inside the call, so wiring alone does not bring
  // TaskManager up. The same holds for the other handlers here.
  SDKListener::SetWatchVideoTaskProgress(
      EventAction<>([] { TaskManager::Instance().IncreaseTaskProgress(TaskType::WatchVideo, 1); }));
  RewardSeams::PassLevelTaskProgress =
      EventAction<>([] { TaskManager::Instance().IncreaseTaskProgress(TaskType::PassLevel, 1); });
  // Unlike the two tasks above, which advance by 1 per event, this one advances by the amount of
  // cash, so the 64-bit value goes through TaskManager::Clamped first.
  RewardSeams::GetRedPacketTaskProgress = EventAction<int64_t>([](int64_t cash) {
    TaskManager::Instance().IncreaseTaskProgress(TaskType::GetRedPacket,
                                                 TaskManager::Clamped(cash));
  });
  RewardSeams::ADWatched =
      EventAction<int64_t>([](int64_t adID) { ADEventManager::Instance().OnADWatched(adID); });
  // The seam passes a view; the string built here owns its characters, so the report does not lean
  // on the caller's buffer.
  GameSeams::KuaiShouEvent = EventAction<std::string_view>(
      [](std::string_view event) { SDKManager::Instance().KuaiShouEvent(std::string(event)); });
  GameSeams::LevelEntered = EventAction<>([] { ADEventManager::Instance().OnLevelEntered(); });
}

}  // namespace

void WireManagers() {
  NetBridge::ShowTip = EventAction<const std::string&>(&UITip::Tip);
  DataManager::SetAnalyticsReporter(EventAction<std::string>(
      [](std::string event) { SDKManager::Instance().KuaiShouEvent(event); }));
  WireRewardReports();
  InstallRewardFlow();
  // The task list reads its record from the save right after a kept save is read (a failure
  // there is logged as the save's, and the save is kept), and at the latest when the game
  // wakes after the login, so the first watched video or passed level finds it up.
  DataManager::AddLoadedListener(EventAction<>([] { TaskManager::Instance(); }));
  LoadingPage::InitGameSteps = {EventAction<>([] { TaskManager::Instance(); })};
}

void InstallAutoplayBot() {
  InstallAutoplay();
}

namespace {

void SetBootSteps(FirstPage firstPage) {
  Main::Boot.awake = EventAction<engine::SceneObject*>([](engine::SceneObject* root) {
    UIManager::Instance().Init(root);
    UIManager::Instance().EnableClock = true;
  });
  switch (firstPage) {
    case FirstPage::StartUp:
      Main::Boot.firstFrame = EventAction<>(&OpenStartPages);
      break;
    case FirstPage::MainMenu:
      Main::Boot.firstFrame = EventAction<>([] { OpenMainMenu(); });
      break;
    case FirstPage::Gallery:
      Main::Boot.firstFrame = EventAction<>(&OpenGallery);
      break;
    case FirstPage::None:
      Main::Boot.firstFrame = {};
      break;
  }
}

// The play field under the camera: sliced entities live under "Fruits".
engine::Camera& BuildPlayField(engine::World& world) {
  engine::SceneObject& cameraObject = world.CreateObject("Main Camera");
  engine::Camera& camera = cameraObject.AddComponent<engine::Camera>();
  cameraObject.AddComponent<CameraAdaption>();
  auto& backdrop = world.CreateObject("Background").AddComponent<engine::SpriteRenderer>();
  backdrop.sprite = engine::Resources::Load<engine::Sprite>("Sprites/Field/Background");
  backdrop.sortingOrder = -100;
  engine::SceneObject& field = world.CreateObject("GameManager");
  // Added before GameManager::Instance() is asked for its context below; keep that order.
  field.AddComponent<GameManager>();
  engine::SceneObject& fruits = world.CreateObject("Fruits", &field.GetTransform());
  GameManager::Instance().GameContext().m_FruitParent = &fruits.GetTransform();
  return camera;
}

}  // namespace

// The game root's canvas lies in front of the play camera, so the blade's plane is the field's.
void BuildStartScene(FirstPage firstPage) {
  // Must come before Main is created: the hooks are static, and Main needs them from the moment it
  // wakes.
  SetBootSteps(firstPage);
  engine::World& world = engine::World::Get();
  engine::Camera& camera = BuildPlayField(world);
  engine::SceneObject& root = world.CreateObject("GameRoot");
  engine::SceneObject& canvasObject = world.CreateObject("MainCanvas", &root.GetTransform());
  engine::Canvas& canvas = canvasObject.AddComponent<engine::Canvas>();
  canvas.worldCamera = &camera;
  canvas.planeDistance = 10;
  canvasObject.AddComponent<engine::GraphicRaycaster>();
  // Main wakes only once its fields are set, as it would from a scene file.
  world.BeginConstruction();
  engine::SceneObject& mainObject = world.CreateObject("Main");
  // The component exists before its root is assigned, which is why both happen inside the
  // construction bracket.
  mainObject.AddComponent<Main>().m_GameRoot = &root;
  mainObject.AddComponent<FPSDisplay>();
  // Main wakes here and its awake hook sets up UIManager, so the lines below may use the UI root.
  world.EndConstruction(&mainObject);

  // Dereferenced below without a null check, so this fetch cannot move above EndConstruction.
  engine::RectTransform* uiRoot = UIManager::Instance().UIRootNode();
  GameSeams::UIRootNode = uiRoot;
  engine::SceneObject& blade = world.CreateObject("BladeController", &uiRoot->GetTransform());
  blade.AddComponent<engine::RectTransform>();
  blade.AddComponent<BladeController>();
}
