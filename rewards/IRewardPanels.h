#pragma once
// The two panel shapes the rewards economy drives without knowing the screens that implement
// them: the red-packet pop-up ("RedPacketPanel") and the reward summaries ("RewardPanel",
// "RedPacketRewardPanel"). The panels are opened by class name through the UI manager.
#include <cstdint>
#include <string_view>

#include "core/EventAction.h"
#include "ui/RedPacketPanelTween.h"

class UIPanel;

class IRedPacketPopup {
 public:
  static constexpr const char* PanelName = "RedPacketPanel";

  virtual ~IRedPacketPopup() = default;
  // Completes the running slide at once.
  virtual IRedPacketPopup& CancelTween() = 0;
  virtual IRedPacketPopup& ChangeTween(RedPacketTweenType tweenType) = 0;
  virtual IRedPacketPopup& SetTitle(std::string_view title) = 0;
  virtual IRedPacketPopup& SetClickCallback(EventAction<IRedPacketPopup&> onClick) = 0;
  // The open button was pressed during this showing (cleared on every open).
  virtual bool IsClick() const = 0;
  // Takes the press back: an open whose video was refused did not take the red packet.
  virtual void ClearClick() = 0;
  virtual UIPanel& Panel() = 0;
};

class IRewardPanel {
 public:
  static constexpr const char* RewardPanelName = "RewardPanel";
  static constexpr const char* RedPacketRewardPanelName = "RedPacketRewardPanel";

  virtual ~IRewardPanel() = default;
  // Shows what a reply gained (1/10000 yuan and gold ingots), right after the open.
  virtual void ShowGain(int64_t redPacket, int64_t gold) = 0;
};
