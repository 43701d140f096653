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
  if (m_CurrentRedPacket || m_RedPacketQueue.empty()) return;
  m_CurrentRedPacket = std::move(m_RedPacketQueue.front());
  m_RedPacketQueue.pop_front();
  // The callbacks hold their own copy: the current offer is cleared before they finish.
  const RedPacketData data = *m_CurrentRedPacket;
  UIManager& ui = UIManager::Instance();
  auto* popup = dynamic_cast<IRedPacketPopup*>(ui.PreLoad(IRedPacketPopup::PanelName));
  if (!popup) {
    engine::Log::Error("RedPacketManager: no {} to show \"{}\"; the offer ends unopened",
                       IRedPacketPopup::PanelName, data.Title);
    Internal_ResumePausedGame();
    OnClose(nullptr, false, data);
    return;
  }
  popup->CancelTween().ChangeTween(static_cast<RedPacketTweenType>(data.TweenType));
  ui.OpenPanel(IRedPacketPopup::PanelName, data.Layer);
  popup->SetTitle(data.Title)
      .SetClickCallback(EventAction<IRedPacketPopup&>(
          [this, data](IRedPacketPopup& panel) { OnClick(panel, data); }));
  UIPanel& panel = popup->Panel();
  panel.SetLayer(data.Layer);
  // The pop-up keeps its onClose after it has run; a later close of the hidden panel must not
  // end this offer a second time.
  const uint64_t showing = m_OpenShowing = ++m_Showings;
  panel.onClose = UIPanelAction([this, popup, data, showing](UIPanel&) {
    if (showing != m_OpenShowing) return;
    m_OpenShowing = 0;
    OnClose(popup, popup->IsClick(), data);
  });
}

void RedPacketManager::OnClick(IRedPacketPopup& panel, const RedPacketData& data) {
  m_CurrentRedPacket.reset();
  data.onClick(panel);
}

void RedPacketManager::OnClose(IRedPacketPopup* panel, bool isClick, const RedPacketData& data) {
  m_CurrentRedPacket.reset();
  data.onClose(panel, isClick);
  Internal_PopRedPacket();
}
