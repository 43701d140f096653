#include "rewards/redpackets/RedPacketManagerExtension.h"

#include <string>
#include <utility>

#include "net/MessageManager.h"
#include "net/SDKManager.h"
#include "rewards/ads/ADManager.h"
#include "ui/UIPanel.h"

using Extension = RedPacketManagerExtension;

namespace {

using Completion = ADManager::ADCompletedAction;

// The result code and message of the token answer are not looked at: the backend judges the
// token. The request (risk token) → void is taken as itself, not as a std::function, so its
// few captured bytes stay inside the waiting callback instead of on the heap.
template <class Request>
void RiseThen(Request request) {
  SDKManager::Instance().Rise(SDKListener::ReceiveTokenAction(
      [request = std::move(request)](int32_t, std::string, std::string token) { request(token); }));
}

void Internal_Offer(RedPacketManager& manager, std::string_view adName, std::string_view title,
                    RedPacketTweenType tweenType, EventAction<bool> onClose,
                    Completion completion) {
  RedPacketData data;
  data.Title = std::string(title);
  data.TweenType = static_cast<int32_t>(tweenType);
  data.onClick = EventAction<IRedPacketPopup&>(
      [adName = std::string(adName), completion](IRedPacketPopup& popup) {
        ADManager& ads = ADManager::Instance();
        // A video that does not play (the daily cap, or a native call that failed) took
        // nothing: the caller hears the pop-up as closed unopened, so a put-aside red packet
        // is not spent and no countdown restarts.
        if (!ads.PlayStimulateAD(ads.GetADPosition(adName), completion)) popup.ClearClick();
        popup.Panel().Close();
      });
  data.onClose = EventAction<IRedPacketPopup*, bool>(
      [onClose = std::move(onClose)](IRedPacketPopup*, bool isClick) { onClose(isClick); });
  manager.PopRedPacket(std::move(data));
}

}  // namespace

void Extension::TriggerOtherRedPacket(RedPacketManager& manager, std::string_view redPacketName,
                                      std::string_view title, EventAction<bool> onClose,
                                      RedPacketTweenType tweenType) {
  Internal_Offer(manager, redPacketName, title, tweenType, std::move(onClose),
                 OtherRedPacketCompletion());
}

Completion Extension::OtherRedPacketCompletion() {
  return Completion([](std::string position, std::string, std::string adID) {
    if (position == ADPosition_Fixed) SDKManager::Instance().MobClickAgent("Changzhuhongbao");
    RiseThen([id = ADManager::ParseADID(adID)](const std::string& token) {
      MessageManager::Instance().C2S_OTHER_RED(EventType_Marketing, EventID_Marketing, token, id);
    });
  });
}

void Extension::TriggerBubbleRedPacket(RedPacketManager& manager, EventAction<bool> onClose) {
  Completion completion([](std::string, std::string, std::string adID) {
    SDKManager::Instance().MobClickAgent("Qipaohongbao");
    RiseThen([id = ADManager::ParseADID(adID)](const std::string& token) {
      MessageManager::Instance().C2S_BUBBLE_RED(EventType_Marketing, EventID_Marketing, token, id);
    });
  });
  Internal_Offer(manager, "气泡红包视频", "气泡红包", RedPacketTweenType::Default,
                 std::move(onClose), std::move(completion));
}

void Extension::TriggerNewComerRedPacket(RedPacketManager& manager, EventAction<bool> onClose) {
  Completion completion([](std::string, std::string, std::string) {
    RiseThen([](const std::string& token) {
      MessageManager::Instance().C2S_NewRedPacket_RED(EventType_Marketing, EventID_Marketing,
                                                      token);
    });
  });
  Internal_Offer(manager, "过关红包视频", "新手红包", RedPacketTweenType::HideClose,
                 std::move(onClose), std::move(completion));
}

void Extension::TriggerBottomRedPacket(RedPacketManager&) {
  SDKManager::Instance().MobClickAgent("dibuhongbao");
  RiseThen([](const std::string& token) {
    MessageManager::Instance().C2S_BOTTOM_RED(EventType_Marketing, EventID_Marketing, token);
  });
}
