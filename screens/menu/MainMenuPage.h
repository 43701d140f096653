#pragma once
// The in-game page: frames the play field with the counters, the level title and progress and
// the side buttons, and drives the level cycle. Every open (and every end of a result) enters
// Spread: a new game, the countdown, the banner, then the game runs. StageClear or GameOver
// enters Shrink; 2 s later the level's sliced red packets are reported and the level red
// packet (or the newcomer one) or the defeat result is shown, whose end enters Spread again.
//
// Template ("Prefabs/UIPrefabs/MainMenuPage"): CustomPanel's fields, "m_View" (the
// MainMenuView record), "m_RedPacketController" (the red packets around the field),
// "m_Animator" (triggers "Spread" and "Shrink").
#include <cstdint>
#include <memory>

#include "core/GlobalEnum.h"
#include "core/StateMachine.h"
#include "engine/anim/Animator.h"
#include "game/LevelData.h"
#include "rewards/redpackets/RedPacketController.h"
#include "screens/menu/MainMenuView.h"
#include "ui/CustomPanel.h"
#include "ui/IRewardCounters.h"

class MainMenuPage : public CustomPanel, public IRewardCounters {
 public:
  using Machine = ::StateMachine<GlobalEnum::MainMenuState, MainMenuPage>;

  static constexpr float kResultDelaySeconds = 2;
  static constexpr const char* Audio_Countdown = "倒计时";
  static constexpr const char* Audio_CountdownOver = "计时结束游戏开始";
  static constexpr const char* Audio_SpreadMusic = "变节奏";
  // The level red packet's video position and title.
  static constexpr const char* LevelRedPacketAD = "过关红包视频";
  static constexpr const char* LevelRedPacketTitle = "过关红包";

  static const engine::json::FieldList<MainMenuPage>& Fields();

  engine::Animator* Animator() const { return m_Animator.Get(); }
  engine::RectTransform* GoldRect() const override { return m_View.m_GoldRect.Get(); }
  engine::RectTransform* RedPacketRect() const override { return m_View.m_RedPacketRect.Get(); }
  GlobalEnum::MainMenuState CurrentState() const { return m_StateMachine->CurrentStateID(); }
  Machine& StateMachine() { return *m_StateMachine; }
  MainMenuView& View() { return m_View; }
  RedPacketController* RedPackets() const { return m_RedPacketController.Get(); }

  void RefreshView() { m_View.RefreshView(); }
  void RefreshLevelView() { m_View.RefreshLevelView(); }
  void ChangeState(GlobalEnum::MainMenuState state) { m_StateMachine->ChangeState(state); }
  void StartGame() { ChangeState(GlobalEnum::MainMenuState::Spread); }

  void AddListener() override;
  // Removes the bus listeners AddListener registered.
  void OnDestroy() override;
  void OnOpen() override { ChangeState(GlobalEnum::MainMenuState::Spread); }
  void OnUpdate() override;
  // The banner's effect draws at layer + 1 and the banner at layer + 2, above the page and
  // below every pop-up.
  UIPanel& SetLayer(int layer) override;

 protected:
  void OnInit() override;

 private:
  void Internal_EffectsInInterface();
  void InitState();
  void Internal_WireButton(const engine::Ref<engine::Button>& button, const char* panel, int layer);
  template <class F>
  void Internal_BusListeners(F&& apply);
  void OnIconArrived(engine::Image& icon);
  EventAction<engine::Image&> Internal_IconArrived();
  void OnDestroyEntity(LevelData* level);
  void OnPassLevel();
  void OnGameOver();
  void RefreshCurrency(int64_t redPacket, int64_t gold) { m_View.RefreshCurrency(redPacket, gold); }
  void CurrencyIncrement(int64_t redPacket, int64_t gold) {
    m_View.CurrencyIncrement(redPacket, gold);
  }
  // C2S_FRUIT_SLICE with the level's sliced red packets, which then start again from 0.
  // Returns the count reported.
  int32_t Internal_ReportSlicedRedPackets();
  void Internal_ShowLevelRedPacket();
  void Internal_ShowDefeat();
  void Internal_SaveLevelEnd();
  // The end of the level (or newcomer) red packet: opened, or closed and put aside.
  void Internal_OnLevelRedPacketClosed(bool pressed);
  void Internal_NextGame();

  MainMenuView m_View;
  engine::Ref<RedPacketController> m_RedPacketController;
  engine::Ref<engine::Animator> m_Animator;
  std::unique_ptr<Machine> m_StateMachine;
};
