#include "screens/menu/MainMenuPage.h"

#include <vector>

#include "core/EventCenter.h"
#include "core/EventType.h"
#include "core/Utils.h"
#include "data/ConstValue.h"
#include "data/DataManager.h"
#include "engine/json/FieldList.h"
#include "engine/templates/TemplateRefs.h"
#include "game/LevelManager.h"
#include "net/MessageManager.h"
#include "rewards/RewardSeams.h"
#include "rewards/redpackets/RedPacketManagerExtension.h"
#include "screens/menu/MainMenuStates.h"
#include "screens/rewards/DefeatedPanel.h"
#include "screens/rewards/RedPacketPanel.h"
#include "ui/UIExtension.h"
#include "ui/UIFloating.h"
#include "ui/UILayer.h"
#include "ui/UIManager.h"

using MainMenuState = GlobalEnum::MainMenuState;

const engine::json::FieldList<MainMenuPage>& MainMenuPage::Fields() {
  static const auto fields = engine::json::FieldList<MainMenuPage>()
                                 .Inherit(CustomPanel::Fields())
                                 .Add("m_View", &MainMenuPage::m_View)
                                 .Add("m_RedPacketController", &MainMenuPage::m_RedPacketController)
                                 .Add("m_Animator", &MainMenuPage::m_Animator);
  return fields;
}

void MainMenuPage::OnInit() {
  if (RedPacketController* redPackets = m_RedPacketController.Get()) redPackets->Init();
  Internal_EffectsInInterface();
  InitState();
  m_View.RefreshView();
}

// The page's effects (the banner's, the counters' sparkles) draw in the interface pass, between
// the page and its banner, not with the play field. Templates cannot say so.
void MainMenuPage::Internal_EffectsInInterface() {
  std::vector<engine::ParticleSystem*> effects;
  Owner().GetComponentsInChildren(effects, true);
  for (engine::ParticleSystem* effect : effects) effect->worldPass = false;
}

void MainMenuPage::InitState() {
  if (!m_StateMachine) m_StateMachine = std::make_unique<Machine>(*this);
  // The first state added is current without being entered: nothing runs until the open.
  m_StateMachine->AddState(MainMenuState::Shrink,
                           std::make_unique<MainMenuShrinkState>(*m_StateMachine));
  m_StateMachine->AddState(MainMenuState::Spread,
                           std::make_unique<MainMenuSpreadState>(*m_StateMachine));
}

void MainMenuPage::AddListener() {
  Internal_WireButton(m_View.m_GiftBagButton, "RawnessPage", UILayer::Layer_Page_2);
  Internal_WireButton(m_View.m_TurntableButton, "TurntablePanel", UILayer::Layer_Panel_1);
  Internal_WireButton(m_View.m_SavingPotButton, "SavingPotPanel", UILayer::Layer_Panel_1);
  Internal_WireButton(m_View.m_UserHead, "SettingPage", UILayer::Layer_Panel_1);
  Internal_WireButton(m_View.m_RedPacketWithdrawButton, "WithdrawPanel", UILayer::Layer_Panel_1);
  Internal_WireButton(m_View.m_GoldRecycleButton, "WithdrawPanel", UILayer::Layer_Panel_1);

  Internal_BusListeners(
      [](auto type, auto action) { EventCenter::Instance().RegisterEvent(type, action); });
  UIFloating::Instance().onFloatEnd.Add(Internal_IconArrived());
}

// The level's "+N" counts up as the sliced red packets' icons land on it, not only when the
// level ends.
void MainMenuPage::OnIconArrived(engine::Image&) {
  m_View.RefreshTempRedPacket();
}

EventAction<engine::Image&> MainMenuPage::Internal_IconArrived() {
  return EventAction<engine::Image&>(this, &MainMenuPage::OnIconArrived);
}

void MainMenuPage::OnDestroy() {
  CustomPanel::OnDestroy();
  if (UIFloating::Exists()) UIFloating::Instance().onFloatEnd.Remove(Internal_IconArrived());
  if (!EventCenter::Exists()) return;
  Internal_BusListeners(
      [](auto type, auto action) { EventCenter::Instance().RemoveEvent(type, action); });
}

// Every bus listener of the page, handed to `apply` as (event, callback): one list for both
// the registration and the removal.
template <class F>
void MainMenuPage::Internal_BusListeners(F&& apply) {
  apply(EventType::DestoryEntity, EventAction<LevelData*>(this, &MainMenuPage::OnDestroyEntity));
  apply(EventType::StageClear, EventAction<>(this, &MainMenuPage::OnPassLevel));
  apply(EventType::GameOver, EventAction<>(this, &MainMenuPage::OnGameOver));
  apply(EventType::RefreshCurrency,
        EventAction<int64_t, int64_t>(this, &MainMenuPage::RefreshCurrency));
  apply(EventType::CurrencyIncrement,
        EventAction<int64_t, int64_t>(this, &MainMenuPage::CurrencyIncrement));
}

// The side screens are opened by class name: a screen that is not registered is reported by the
// manager ("OpenPanelError") and nothing else happens.
void MainMenuPage::Internal_WireButton(const engine::Ref<engine::Button>& button, const char* panel,
                                       int layer) {
  if (engine::Button* b = button.Get())
    UIExtension::AddListener(
        *b, EventAction<>([panel, layer] { UIManager::Instance().OpenPanel(panel, layer); }));
}

void MainMenuPage::OnUpdate() {
  if (RedPacketController* redPackets = m_RedPacketController.Get()) redPackets->OnUpdate();
  m_StateMachine->Tick();
}

UIPanel& MainMenuPage::SetLayer(int layer) {
  if (engine::ParticleSystem* effect = m_View.m_StartTipEffect.Get()) {
    std::vector<engine::ParticleSystem*> particles;
    effect->Owner().GetComponentsInChildren(particles, true);
    for (engine::ParticleSystem* p : particles) p->sortingOrder = layer + 1;
  }
  if (engine::Canvas* banner = m_View.m_StartTipCanvas.Get()) banner->sortingOrder = layer + 2;
  return CustomPanel::SetLayer(layer);
}

void MainMenuPage::OnDestroyEntity(LevelData*) {
  m_View.RefreshTempRedPacket();
  m_View.RefreshLevelView();
}

void MainMenuPage::OnPassLevel() {
  RewardSeams::PassLevelTaskProgress();
  m_View.RefreshLevelView();
  ChangeState(MainMenuState::Shrink);
  Utils::Delay(this, kResultDelaySeconds,
               EventAction<>(this, &MainMenuPage::Internal_ShowLevelRedPacket));
  Internal_SaveLevelEnd();
}

void MainMenuPage::OnGameOver() {
  m_View.RefreshLevelView();
  ChangeState(MainMenuState::Shrink);
  Utils::Delay(this, kResultDelaySeconds, EventAction<>(this, &MainMenuPage::Internal_ShowDefeat));
  Internal_SaveLevelEnd();
}

// A level's end is written to the save (the level reached, its tasks) so that a crash or a
// kill later in the run keeps it. In the next timer pass: the game's own listener of the same
// event moves to the next level after this page's has run.
void MainMenuPage::Internal_SaveLevelEnd() {
  Utils::Delay(this, 0, EventAction<>([] { DataManager::Instance().SaveData(); }));
}

int32_t MainMenuPage::Internal_ReportSlicedRedPackets() {
  const int32_t count = ConstValue::FruitRedPacketCount;
  MessageManager::Instance().C2S_FRUIT_SLICE(count);
  ConstValue::FruitRedPacketCount = 0;
  m_View.RefreshTempRedPacket();
  return count;
}

void MainMenuPage::Internal_ShowLevelRedPacket() {
  Internal_ReportSlicedRedPackets();
  const EventAction<bool> closeHandler(this, &MainMenuPage::Internal_OnLevelRedPacketClosed);
  RedPacketManager& manager = RedPacketManager::Instance();
  ::PlayerData& player = DataManager::Instance().PlayerData();
  if (player.IsGuide) {
    player.IsGuide = false;
    RedPacketManagerExtension::TriggerNewComerRedPacket(manager, closeHandler);
  } else {
    RedPacketManagerExtension::TriggerOtherRedPacket(manager, LevelRedPacketAD, LevelRedPacketTitle,
                                                     closeHandler,
                                                     RedPacketTweenType::DelayAndNoneCloseTween);
  }
}

void MainMenuPage::Internal_OnLevelRedPacketClosed(bool pressed) {
  if (pressed) {
    Internal_NextGame();
    return;
  }
  LevelManager::Instance().CurrentLevel().IncrementRedPacket(1);
  auto* popup = UIManager::Instance().GetScript<RedPacketPanel>();
  engine::Image* picture = popup ? popup->Image() : nullptr;
  engine::Button* reward = m_View.m_RewardButton.Get();
  engine::RectTransform* target =
      reward ? reward->Owner().GetComponent<engine::RectTransform>() : nullptr;
  if (!picture || !target) {
    Internal_NextGame();  // nothing to fly: the envelope is put aside all the same
    return;
  }
  UIFloating::Instance().FixedScaleFloating(picture->GetTransform().Position(), *target,
                                            picture->sprite.Shared(),
                                            EventAction<>(this, &MainMenuPage::Internal_NextGame));
}

void MainMenuPage::Internal_ShowDefeat() {
  const int32_t count = Internal_ReportSlicedRedPackets();
  auto* panel = UIManager::Instance().OpenPanel<DefeatedPanel>(UILayer::Layer_Panel_4);
  if (!panel) {
    StartGame();  // the manager has logged why; the levels go on
    return;
  }
  panel->ShowReward(count, 0);
  // Once: a second tap on a closing panel closes it again, which must not start two games.
  panel->onClose = UIPanelAction(this, [this](UIPanel& closed) {
    closed.onClose = {};
    ChangeState(MainMenuState::Spread);
  });
}

// Both ends of a level red packet refresh its button first, then the next game starts.
void MainMenuPage::Internal_NextGame() {
  EventCenter::Instance().TriggerEvent(EventType::RefreshLevelRedPacket);
  ChangeState(MainMenuState::Spread);
}
