#include "ui/RedPacketTweenVariants.h"

#include "core/Utils.h"

void RawRecruitRedPacketTween::OnOpenComplete() {
  RedPacketPanelTween::OnOpenComplete();
  Internal_SetCloseShown(false);
}

DelayShowClose::~DelayShowClose() {
  Internal_CancelTimer();
}

void DelayShowClose::OnOpenComplete() {
  Internal_SetEffect(true);
  Internal_SetRayCaster(true);
  Internal_SetGroupInput(true);
  Internal_CancelTimer();
  // The timer goes with this object (its destructor cancels it), so it may call back into it.
  m_TimeID = Utils::Delay(this, kCloseDelaySeconds, EventAction<>([this] {
                            m_TimeID = 0;
                            Internal_SetCloseShown(true);
                          }));
}

void DelayShowClose::CancelTween() {
  RedPacketPanelTween::CancelTween();
  Internal_CancelTimer();
}

void DelayShowClose::Internal_CancelTimer() {
  if (m_TimeID != 0) Utils::CancelDelay(this, m_TimeID);
  m_TimeID = 0;
}
