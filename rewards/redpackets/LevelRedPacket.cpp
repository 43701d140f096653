/*
 * Keeps the button's label, badge and rocking in step with the current level's red-packet count.
 * Init subscribes to the refresh event and draws once; each event then rereads the count. Rocking
 * is a loop of a tween followed by a delay, so m_Tween and m_TimeID together tell whether it is
 * under way.
 */
#include "rewards/redpackets/LevelRedPacket.h"

#include <cstdio>

#include "core/EventCenter.h"
#include "core/EventType.h"
#include "core/Utils.h"
#include "engine/json/FieldList.h"
#include "engine/templates/TemplateRefs.h"
#include "engine/tween/Tweens.h"
#include "game/LevelManager.h"

const engine::json::FieldList<LevelRedPacket>& LevelRedPacket::Fields() {
  static const auto fields = engine::json::FieldList<LevelRedPacket>()
                                 .Add("m_Button", &LevelRedPacket::m_Button)
                                 .Add("m_CountLabel", &LevelRedPacket::m_CountLabel)
                                 .Add("m_Badge", &LevelRedPacket::m_Badge);
  return fields;
}

LevelRedPacket& LevelRedPacket::Init() {
  EventCenter::Instance().RegisterEvent(
      EventType::RefreshLevelRedPacket,
      EventAction<>(this, &LevelRedPacket::RefreshRedPacketCount));
  RefreshRedPacketCount();
  return RedPacketBase::Init();
}

void LevelRedPacket::RefreshRedPacketCount() {
  const int count = LevelManager::Instance().CurrentLevel().m_RedPacketCount;
  if (count <= 0)
    CancelRock();
  else if (!IsRocking())
    Rock();  // a rock under way goes on: restarting it on every redraw would jerk it
  if (engine::Text* label = m_CountLabel.Get()) {
    // Room for any 32-bit int: at most 11 characters ("-2147483648") and the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", count);
    if (label->text != text) label->text = text;
  }
  if (engine::RectTransform* badge = m_Badge.Get()) badge->Owner().SetActive(count > 0);
}

void LevelRedPacket::Rock() {
  CancelRock();
  m_Tween = engine::Tweens::PunchRotation(GetTransform(), {0, 0, kRockDegrees}, kRockSeconds, 10, 1)
                .OnComplete([this] {
                  m_TimeID = Utils::Delay(this, kPauseSeconds,
                                          EventAction<>(this, &LevelRedPacket::Internal_RockAgain));
                });
}

void LevelRedPacket::Internal_RockAgain() {
  // The delay that led here has run out. Its id is cleared first, so that the CancelRock inside
  // Rock does not try to cancel it.
  m_TimeID = 0;
  Rock();
}

void LevelRedPacket::CancelRock() {
  GetTransform().SetLocalEulerAngles({0, 0, 0});
  m_Tween.Kill();
  if (m_TimeID != 0) Utils::CancelDelay(this, m_TimeID);
  m_TimeID = 0;
}
