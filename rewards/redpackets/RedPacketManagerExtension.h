#pragma once
// The ready-made red-packet offers. Each pop-up offer plays a rewarded video when opened;
// once the video has been watched it asks the platform layer for a fresh risk token and, in
// its answer, sends its request (the backend's reply is applied by ADReward). In that order
// on purpose: the backend takes a grant only with a token issued after a watched video.
#include <string_view>

#include "core/EventAction.h"
#include "rewards/ads/ADManager.h"
#include "rewards/redpackets/RedPacketManager.h"
#include "ui/RedPacketPanelTween.h"

struct RedPacketManagerExtension {
  static constexpr const char* EventType_Marketing = "Marketing";
  static constexpr const char* EventID_Marketing = "Marketing_android_20211029";
  // The fixed red packet's ad position; its watched videos are reported as "Changzhuhongbao".
  static constexpr const char* ADPosition_Fixed = "shipin-changzhu";

  // An offer whose watched video asks for C2S_OTHER_RED. onClose(isClick) runs when the
  // pop-up has closed: true when the open button took the red packet (before the video ends).
  static void TriggerOtherRedPacket(RedPacketManager& manager, std::string_view redPacketName,
                                    std::string_view title, EventAction<bool> onClose = {},
                                    RedPacketTweenType tweenType = RedPacketTweenType::Default);
  static void TriggerBubbleRedPacket(RedPacketManager& manager, EventAction<bool> onClose = {});
  // The newcomer's first pass: only openable, and it sends the newcomer request.
  static void TriggerNewComerRedPacket(RedPacketManager& manager, EventAction<bool> onClose = {});
  // What a watched video of an other red packet does: "Changzhuhongbao" for the fixed red
  // packet's position, then the risk token and C2S_OTHER_RED with the ad id. The panels' jump
  // to a rewarded video uses it without a pop-up.
  static ADManager::ADCompletedAction OtherRedPacketCompletion();
  // The tap-to-fill red packet: no pop-up, no video; the request goes at once.
  static void TriggerBottomRedPacket(RedPacketManager& manager);
};
