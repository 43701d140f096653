/*
 * Turns the main menu's result flow into calls on the task manager and InterimResultPanel. Both
 * red-packet triggers go through Internal_Offer, which passes the close callback to the panel or,
 * with no panel, answers it on the spot.
 */
#include "screens/MainMenuSeams.h"

#include <utility>

#include "rewards/TaskManager.h"
#include "screens/InterimResultPanel.h"
#include "ui/UILayer.h"
#include "ui/UIManager.h"

namespace {

// Takes over onClose: it is either moved into the panel or invoked here, so a caller that waits on
// it is not left hanging when the panel is missing.
void Internal_Offer(std::string_view title, bool closable, EventAction<bool> onClose) {
  auto* panel = UIManager::Instance().OpenPanel<InterimResultPanel>(UILayer::Layer_Panel_2);
  // Without its panel (logged by the manager) the offer counts as opened: the levels go on.
  if (panel)
    panel->ShowOffer(title, closable, std::move(onClose));
  else
    onClose.Invoke(true);
}

}  // namespace

void MainMenuSeams::IncreasePassLevelTask() {
  TaskManager::Instance().IncreaseTaskProgress(TaskType::PassLevel, 1);
}

void MainMenuSeams::TriggerNewComerRedPacket(EventAction<bool> onClose) {
  Internal_Offer("新人红包", false, std::move(onClose));
}

void MainMenuSeams::TriggerOtherRedPacket(std::string_view, std::string_view title,
                                          EventAction<bool> onClose) {
  Internal_Offer(title, true, std::move(onClose));
}

engine::Image* MainMenuSeams::RedPacketPicture() {
  // Looks the panel up without asking for it to be opened, so the caller must be ready for null.
  auto* panel = UIManager::Instance().GetScript<InterimResultPanel>();
  return panel ? panel->Picture() : nullptr;
}

UIPanel* MainMenuSeams::OpenDefeatedPanel(int32_t redPacket) {
  auto* panel = UIManager::Instance().OpenPanel<InterimResultPanel>(UILayer::Layer_Panel_4);
  if (panel) panel->ShowReward(redPacket, 0);
  return panel;
}
