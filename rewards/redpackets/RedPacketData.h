#pragma once
// One red-packet offer as the red-packet manager queues and shows it.
#include <string>

#include "core/EventAction.h"
#include "ui/RedPacketPanelTween.h"
#include "ui/UILayer.h"

class IRedPacketPopup;

struct RedPacketData {
  std::string Title;
  int32_t Layer = UILayer::Layer_Panel_2;
  int32_t TweenType = static_cast<int32_t>(RedPacketTweenType::Default);
  // (pop-up, whether its open button was pressed); run once the pop-up has closed. The pop-up
  // is null when it could not be shown at all (its template is missing): the offer then ends
  // as closed without opening, so the caller's flow goes on.
  EventAction<IRedPacketPopup*, bool> onClose;
  // Run when the open button is pressed.
  EventAction<IRedPacketPopup&> onClick;
};
