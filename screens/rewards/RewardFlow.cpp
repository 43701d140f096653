/*
 * Connects game and panel hooks to the reward code, so the callers need not know the managers
 * behind them. InstallRewardFlow sets three static hooks: the cut red packet's offer, the icon
 * flight to the menu counter, and the fixed red packet's video.
 */
#include "screens/rewards/RewardFlow.h"

#include <string>

#include "content/AtlasManager.h"
#include "game/GameSeams.h"
#include "rewards/ads/ADManager.h"
#include "rewards/redpackets/RedPacketManagerExtension.h"
#include "screens/menu/MainMenuPage.h"
#include "ui/CustomPanel.h"
#include "ui/UIFloating.h"
#include "ui/UIManager.h"

namespace {

constexpr const char* kFixedRedPacketAD = "常驻红包视频";

// The cut red packet's offer: the game has paused itself; the pop-up's close resumes it.
void TriggerCutRedPacket(std::string_view adName, std::string_view title) {
  // The empty braces leave that argument at its default so that the tween type after it can be
  // given.
  RedPacketManagerExtension::TriggerOtherRedPacket(RedPacketManager::Instance(), adName, title, {},
                                                   RedPacketTweenType::DelayShowClose);
}

void FloatRedPacketIcons(engine::Vec3 from, int count) {
  auto* menu = UIManager::Instance().GetScript<MainMenuPage>();
  // A missing main menu is treated like a missing counter.
  engine::RectTransform* counter = menu ? menu->RedPacketRect() : nullptr;
  if (!counter) return;  // no counter on screen to fly to
  UIFloating::Instance().Floating(
      from, counter->GetTransform().Position(), count,
      AtlasManager::Instance().LoadSprite(GlobalEnum::AtlasType::CommonAtlas, "RedPacket"));
}

void PlayFixedVideo() {
  ADManager& ads = ADManager::Instance();
  // Plays the video directly, with no envelope first, but uses the completion shared with the
  // other red packets.
  ads.PlayStimulateAD(ads.GetADPosition(kFixedRedPacketAD),
                      RedPacketManagerExtension::OtherRedPacketCompletion());
}

}  // namespace

void InstallRewardFlow() {
  ADManager::Instance();
  // Must run before the game first uses these hooks; running it again just assigns the same
  // handlers.
  GameSeams::TriggerOtherRedPacket =
      EventAction<std::string_view, std::string_view>(&TriggerCutRedPacket);
  GameSeams::FloatRedPacketIcons = EventAction<engine::Vec3, int>(&FloatRedPacketIcons);
  CustomPanel::GotoPlayVideo = EventAction<>(&PlayFixedVideo);
}
