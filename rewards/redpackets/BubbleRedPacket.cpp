/*
 * Runs the bubble's endless bob and its tap cycle. Init takes the two ends of the bob from the
 * current position, Show starts the motion and Hide stops it; a tap hides the bubble, tells
 * onClick and schedules the next Show.
 */
#include "rewards/redpackets/BubbleRedPacket.h"

#include "core/Utils.h"
#include "engine/json/FieldList.h"
#include "engine/templates/TemplateRefs.h"
#include "ui/UITweens.h"

const engine::json::FieldList<BubbleRedPacket>& BubbleRedPacket::Fields() {
  static const auto fields =
      engine::json::FieldList<BubbleRedPacket>().Add("m_Button", &BubbleRedPacket::m_Button);
  return fields;
}

engine::RectTransform* BubbleRedPacket::Internal_Rect() const {
  engine::Button* button = m_Button.Get();
  return button ? button->Owner().GetComponent<engine::RectTransform>() : nullptr;
}

BubbleRedPacket& BubbleRedPacket::Init() {
  if (engine::RectTransform* rect = Internal_Rect()) {
    // A resting y of 100 gives ends of 115 and 85. Calling Init in mid-bob would shift the centre.
    const float y = rect->AnchoredPosition().y;
    m_FloatFrom = y + kFloatHeight;
    m_FloatTo = y - kFloatHeight;
  }
  Show();
  return RedPacketBase::Init();
}

void BubbleRedPacket::Show() {
  Owner().SetActive(true);
  Floating(m_FloatFrom, m_FloatTo, kFloatSeconds);
}

void BubbleRedPacket::Hide() {
  Owner().SetActive(false);
  m_Tween.Kill();
}

bool BubbleRedPacket::IsShown() const {
  return Owner().ActiveInHierarchy();
}

void BubbleRedPacket::Floating(float from, float to, float duration) {
  engine::RectTransform* rect = Internal_Rect();
  if (!rect) return;
  m_Tween.Kill();
  // The tween starts wherever the bubble is; from only serves as the target of the next leg, where
  // the ends swap.
  m_Tween = UITweens::AnchorPosY(*rect, to, duration).OnComplete([this, from, to, duration] {
    Floating(to, from, duration);
  });
}

// Whatever the bubble count: the backend refuses a bubble it no longer allows.
void BubbleRedPacket::OnClick() {
  Hide();
  onClick(*this);
  // Drops an earlier timer, so only the latest tap brings the bubble back.
  Utils::CancelDelay(this, m_TimeID);
  m_TimeID = Utils::Delay(this, kReshowSeconds, EventAction<>(this, &BubbleRedPacket::Show));
}
