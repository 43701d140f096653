/*
 * Runs the two states of the main menu page around a level. Entering Spread creates the game, then
 * a routine counts down, the banner slides through, and only then is the game set to Running.
 * Entering Shrink just fires the animator's trigger; the page itself times the result that
 * follows. The steps of Spread are chained by the routine and by tween callbacks, so each starts
 * when the one before it ends. Widgets are tested before use, and one the template lacks is
 * skipped.
 */
#include "screens/menu/MainMenuStates.h"

#include <fmt/format.h>

#include "content/AudioManager.h"
#include "engine/routine/Routines.h"
#include "engine/tween/Tweens.h"
#include "game/GameManager.h"
#include "game/LevelManager.h"
#include "screens/menu/MainMenuPage.h"
#include "ui/UITweens.h"

using MainMenuState = GlobalEnum::MainMenuState;

MainMenuStateBase::MainMenuStateBase(Machine& machine)
    : StateBase(machine, true),
      m_View(machine.Context().View()),
      m_Animator(machine.Context().Animator()) {}

void MainMenuStateBase::CountDownActive(bool active) {
  if (ImageTime* digits = m_View.m_CountDown.Get()) active ? digits->Show() : digits->Hide();
}

void MainMenuStateBase::StartLabelActive(bool active) {
  if (engine::RectTransform* banner = m_View.m_StartTipRect.Get())
    banner->Owner().SetActive(active);
}

void MainMenuStateBase::StartButtonActive(bool active) {
  if (engine::Button* button = m_View.m_StartButton.Get()) button->Owner().SetActive(active);
}

void MainMenuStateBase::UpdateCountDown(int32_t time) {
  if (ImageTime* digits = m_View.m_CountDown.Get()) digits->Convert(time);
}

void MainMenuShrinkState::OnEnter(MainMenuState) {
  if (engine::Animator* animator = m_Animator.Get()) animator->SetTrigger("Shrink");
}

// The digits' resting position is read here, before any countdown has moved them; read later, it
// could be a point in the middle of a slide.
MainMenuSpreadState::MainMenuSpreadState(Machine& machine) : MainMenuStateBase(machine) {
  if (ImageTime* digits = m_View.m_CountDown.Get(); digits && digits->RectTransform())
    m_CountDownPos = digits->RectTransform()->AnchoredPosition();
  StartButtonActive(false);
}

void MainMenuSpreadState::OnEnter(MainMenuState) {
  AudioManager::Instance().PlayBGM(MainMenuPage::Audio_SpreadMusic);
  // The title would otherwise show the level just passed (drawn at 100 % before the level
  // advanced) until the first slice of the new one.
  m_View.RefreshLevelView();
  CountDownActive(true);
  StartButtonActive(false);
  // The game must exist before the routine starts, because the routine reads the countdown length
  // from the game manager's context.
  GameManager::Instance().CreateGame<LevelGame>(GlobalEnum::GameType::Default);
  engine::Routines::Start(m_StateMachine.Context(), AsyncCountDown(), "AsyncCountDown");
}

void MainMenuSpreadState::UpdateCountDown(int32_t time) {
  MainMenuStateBase::UpdateCountDown(time);
  ImageTime* digits = m_View.m_CountDown.Get();
  engine::RectTransform* rect = digits ? digits->RectTransform() : nullptr;
  if (!rect) return;
  // Each number starts from the saved resting position plus the offset, not from where the digits
  // are now, so a slide cut short cannot make them drift.
  rect->SetAnchoredPosition(m_CountDownPos + kDigitsFlyIn);
  m_CountDownTween = UITweens::AnchorPos(*rect, m_CountDownPos, kDigitsSlideSeconds);
  // The callback holds a Ref and tests it, as the digits may be gone by the time the slide ends.
  m_CountDownTween.OnComplete([target = engine::Ref<engine::Transform>(&rect->GetTransform())] {
    if (target) engine::Tweens::PunchScale(*target, {1, 1, 1}, kDigitsPunchSeconds, 1, 1);
  });
}

engine::Routine MainMenuSpreadState::AsyncCountDown() {
  // A CountDown of 3 shows 3, 2 and 1 with one wait after each; 0 or less skips the loop and goes
  // straight to the closing sound and the banner.
  int32_t n = GameManager::Instance().GameContext().CountDown;
  while (n > 0) {
    AudioManager::Instance().PlayAudio(MainMenuPage::Audio_Countdown);
    UpdateCountDown(n);
    co_await m_CountDownWait;
    --n;
  }
  CountDownActive(false);
  AudioManager::Instance().PlayAudio(MainMenuPage::Audio_CountdownOver);
  Internal_SlideBanner();
}

namespace {

void RunCurrentGame() {
  // There may be no current game by the time the banner has left, in which case nothing is
  // started.
  if (GameBase* game = GameManager::Instance().CurrentGame())
    game->ChangeState(GlobalEnum::GameState::Running);
}

void StartTipEffect(const engine::Ref<engine::ParticleSystem>& effect, bool play) {
  engine::ParticleSystem* particles = effect.Get();
  if (!particles) return;
  if (play) {
    // The object is activated before Play, as an inactive one would not show the effect; the other
    // branch stops it first and then hides it.
    particles->Owner().SetActive(true);
    particles->Play();
  } else {
    particles->Stop();
    particles->Owner().SetActive(false);
  }
}

}  // namespace

void MainMenuSpreadState::Internal_SlideBanner() {
  engine::RectTransform* banner = m_View.m_StartTipRect.Get();
  engine::SceneObject* parentObject = banner ? banner->Owner().Parent() : nullptr;
  engine::RectTransform* parent =
      parentObject ? parentObject->GetComponent<engine::RectTransform>() : nullptr;
  if (!parent) {
    RunCurrentGame();  // a page without its banner still plays
    return;
  }
  // Half of both widths puts the banner just outside its parent, given centred anchors and pivot:
  // with widths 1080 and 800 the edge is 940, so the banner's left side lies at 540, the parent's
  // right border.
  const float edge = parent->GetRect().width / 2 + banner->GetRect().width / 2;
  const float y = banner->AnchoredPosition().y;
  // The banner is moved out before it is shown, or it would flash at the place where the last
  // slide left it.
  banner->SetAnchoredPosition({edge, y});
  StartLabelActive(true);
  const LevelConfig* config = LevelManager::Instance().CurrentLevel().Config();
  // Without a level config the label keeps the text it had.
  if (engine::Text* label = m_View.m_StartLabel.Get(); label && config)
    label->text = fmt::format("第 {} 关\n  Ready go！！", config->Level);

  // The banner enters from the right, stops at 0, is punched, and leaves to -edge, keeping its
  // height throughout. The next showing sets it back to the right.
  UITweens::AnchorPos(*banner, {0, y}, kBannerSlideSeconds)
      .OnComplete([this, rect = engine::Ref<engine::RectTransform>(banner), edge, y] {
        if (!rect) return;
        StartTipEffect(m_View.m_StartTipEffect, true);
        engine::Tweens::PunchScale(rect->GetTransform(), {1.2f, 1.2f, 1.2f}, kBannerPunchSeconds, 1,
                                   1)
            .OnComplete([this, rect, edge, y] {
              if (!rect) return;
              UITweens::AnchorPos(*rect, {-edge, y}, kBannerSlideSeconds).OnComplete([this] {
                StartTipEffect(m_View.m_StartTipEffect, false);
                // Play starts here, after the banner is out of the way, not when the countdown
                // reaches zero.
                RunCurrentGame();
              });
            });
      });
}
