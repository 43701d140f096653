#pragma once
// The main menu's two layout states. Both may be entered from themselves: entering Spread
// while in Spread (the page opened again) starts a second game and a second countdown.
//   Spread: the start music, a new game, the countdown (a sound a second), the level banner
//           sliding through, then the game runs.
//   Shrink: the animator's "Shrink" trigger; the page runs the result flow.
#include <cstdint>

#include "core/GlobalEnum.h"
#include "core/StateBase.h"
#include "core/StateMachine.h"
#include "engine/anim/Animator.h"
#include "engine/math/Math.h"
#include "engine/routine/Routine.h"
#include "engine/routine/Wait.h"
#include "engine/tween/Tween.h"

class MainMenuPage;
class MainMenuView;

class MainMenuStateBase : public StateBase<GlobalEnum::MainMenuState, MainMenuPage> {
 public:
  using Machine = StateMachine<GlobalEnum::MainMenuState, MainMenuPage>;

  explicit MainMenuStateBase(Machine& machine);

  void OnEnter(GlobalEnum::MainMenuState) override {}
  virtual void CountDownActive(bool active);
  // The level banner.
  virtual void StartLabelActive(bool active);
  virtual void StartButtonActive(bool active);
  // Puts `time` into the countdown digits.
  virtual void UpdateCountDown(int32_t time);
  void OnExit(GlobalEnum::MainMenuState) override {}

 protected:
  MainMenuView& m_View;
  engine::Ref<engine::Animator> m_Animator;
};

class MainMenuShrinkState : public MainMenuStateBase {
 public:
  using MainMenuStateBase::MainMenuStateBase;
  void OnEnter(GlobalEnum::MainMenuState lastState) override;
};

class MainMenuSpreadState : public MainMenuStateBase {
 public:
  static constexpr float kBannerSlideSeconds = 0.5f;
  static constexpr float kBannerPunchSeconds = 0.8f;
  static constexpr float kDigitsSlideSeconds = 0.15f;
  static constexpr float kDigitsPunchSeconds = 0.7f;
  // The digits fly in from their place plus this offset (canvas units).
  static constexpr engine::Vec2 kDigitsFlyIn{500, 500};

  explicit MainMenuSpreadState(Machine& machine);

  void OnEnter(GlobalEnum::MainMenuState lastState) override;
  void UpdateCountDown(int32_t time) override;

 private:
  engine::Routine AsyncCountDown();
  // The banner from the right edge to the middle, a punch, then out at the left edge; the
  // game runs once it has left.
  void Internal_SlideBanner();

  engine::Wait::SecondsAwaiter m_CountDownWait = engine::Wait::Seconds(1);
  engine::Vec2 m_CountDownPos{};  // the digits' anchored position on the template
  engine::Tween m_CountDownTween;
};
