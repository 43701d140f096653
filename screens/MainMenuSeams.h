#pragma once
// Where the main menu's result flow reaches pages and managers that are not in the tree yet.
// Each function names what it stands for; until that lands it shows InterimResultPanel (or
// does nothing), so the level cycle runs end to end.
#include <cstdint>
#include <string_view>

#include "core/EventAction.h"
#include "engine/ui/Image.h"

class UIPanel;

struct MainMenuSeams {
  // The level red packet's video position and title.
  static constexpr const char* LevelRedPacketAD = "过关红包视频";
  static constexpr const char* LevelRedPacketTitle = "过关红包";

  // TaskManager.IncreaseTaskProgress(PassLevel, 1).
  static void IncreasePassLevelTask();
  // RedPacketManagerExtension.TriggerNewComerRedPacket(onClose) (tween HideClose): an offer
  // that can only be opened.
  static void TriggerNewComerRedPacket(EventAction<bool> onClose);
  // RedPacketManagerExtension.TriggerOtherRedPacket(adName, title, onClose,
  // DelayAndNoneCloseTween) on Layer_Panel_2.
  static void TriggerOtherRedPacket(std::string_view adName, std::string_view title,
                                    EventAction<bool> onClose);
  // The red-packet panel's picture (RedPacketPanel's envelope image), where a put-aside level
  // red packet flies from; null when there is none.
  static engine::Image* RedPacketPicture();
  // DefeatedPanel opened on Layer_Panel_4 with ShowReward(redPacket, 0); null when it cannot
  // be opened.
  static UIPanel* OpenDefeatedPanel(int32_t redPacket);
};
