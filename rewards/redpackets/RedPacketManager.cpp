/*
 * Runs the offer queue against a single pop-up. PopRedPacket appends an offer and
 * Internal_PopRedPacket takes the front one when none is showing; the open button leads to OnClick
 * and the close to OnClose, which moves on to the next offer. The callbacks carry the showing's
 * number, and Shown turns it into the slot that holds the offer.
 */
#include "rewards/redpackets/RedPacketManager.h"

#include <utility>

#include "engine/log/Log.h"
#include "game/GameManager.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

namespace {

// What the pop-up does when it closes: the level paused for this offer runs on.
void Internal_ResumePausedGame() {
  GameBase* game = GameManager::Instance().CurrentGame();
  if (game && game->CurrentState() == GlobalEnum::GameState::Pause)
    game->ChangeState(GlobalEnum::GameState::Running);
}

}  // namespace

void RedPacketManager::PopRedPacket(RedPacketData data) {
  m_RedPacketQueue.push_back(std::move(data));
  Internal_PopRedPacket();
}

void RedPacketManager::Internal_PopRedPacket() {
  if (m_CurrentShowing || m_RedPacketQueue.empty()) return;
  // Counted up before use, so the first showing is 1 and 0 stays free for none. Showing 5 reuses
  // the slot of showing 1.
  const uint64_t showing = m_CurrentShowing = ++m_Showings;
  RedPacketData& data = Shown(showing);
  data = std::move(m_RedPacketQueue.front());
  m_RedPacketQueue.pop_front();
  UIManager& ui = UIManager::Instance();
  m_Popup = dynamic_cast<IRedPacketPopup*>(ui.PreLoad(IRedPacketPopup::PanelName));
  if (!m_Popup) {
    engine::Log::Error("RedPacketManager: no {} to show \"{}\"; the offer ends unopened",
                       IRedPacketPopup::PanelName, data.Title);
    Internal_ResumePausedGame();
    OnClose(nullptr, false, showing);
    return;
  }
  m_Popup->CancelTween().ChangeTween(static_cast<RedPacketTweenType>(data.TweenType));
  ui.OpenPanel(IRedPacketPopup::PanelName, data.Layer);
  m_Popup->SetTitle(data.Title)
      .SetClickCallback(EventAction<IRedPacketPopup&>(
          [this, showing](IRedPacketPopup& panel) { OnClick(panel, showing); }));
  UIPanel& panel = m_Popup->Panel();
  panel.SetLayer(data.Layer);
  // The pop-up keeps its onClose after it has run; a later close of the hidden panel must not
  // end this offer a second time.
  m_OpenShowing = showing;
  panel.onClose = UIPanelAction([this, showing](UIPanel&) {
    if (showing != m_OpenShowing) return;
    // Cleared before OnClose, which may show the next offer and set m_OpenShowing for it; clearing
    // afterwards would make that offer's close be ignored.
    m_OpenShowing = 0;
    OnClose(m_Popup, m_Popup->IsClick(), showing);
  });
}

void RedPacketManager::OnClick(IRedPacketPopup& panel, uint64_t showing) {
  // CurrentRedPacket returns null from here on, while m_OpenShowing still lets the pop-up's close
  // through.
  m_CurrentShowing = 0;
  Shown(showing).onClick(panel);
}

void RedPacketManager::OnClose(IRedPacketPopup* panel, bool isClick, uint64_t showing) {
  m_CurrentShowing = 0;
  Shown(showing).onClose(panel, isClick);
  Internal_PopRedPacket();
}
