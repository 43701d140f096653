#pragma once
// The main menu's red packets around the play field: the bubbles, the fixed lucky red packet,
// the tap-to-fill bottom red packet and the level red-packet button. Wires their taps to the
// red-packet offers and pauses a running level while an offer's pop-up is up (the pop-up
// resumes it when it closes). They are interface buttons: taps on them never cut.
// Template fields: "m_BubbleRedPackets" (array), "m_FixedRedPacket", "m_ClickRedPacket",
// "m_LevelRedPacket".
#include <vector>

#include "engine/scene/Component.h"
#include "rewards/redpackets/BubbleRedPacket.h"
#include "rewards/redpackets/ClickRedPacket.h"
#include "rewards/redpackets/FixedRedPacket.h"
#include "rewards/redpackets/LevelRedPacket.h"

namespace engine::json {
template <class>
class FieldList;
}

class RedPacketController : public engine::Component {
 public:
  static constexpr const char* AD_Fixed = "常驻红包视频";
  static constexpr const char* Title_Fixed = "幸运红包";
  static constexpr const char* AD_Level = "过关红包视频";
  static constexpr const char* Title_Level = "过关红包";

  static const engine::json::FieldList<RedPacketController>& Fields();
  // The template components of this folder (the red packets and the controller).
  static void RegisterComponents();

  // From the page's initialisation, once.
  void Init();
  // From the page every frame while it is open.
  void OnUpdate();

  const std::vector<engine::Ref<BubbleRedPacket>>& BubbleRedPackets() const {
    return m_BubbleRedPackets;
  }
  FixedRedPacket* Fixed() const { return m_FixedRedPacket.Get(); }
  ClickRedPacket* Click() const { return m_ClickRedPacket.Get(); }
  LevelRedPacket* Level() const { return m_LevelRedPacket.Get(); }

 private:
  void RefreshBubbleRedPacket(int count);
  void OnBubbleRedPacketClick(BubbleRedPacket& redpacket);
  void OnFixedRedPacketClick(FixedRedPacket& redpacket);
  void OnClickRedPacketClick(ClickRedPacket&) {}
  void OnLevelRedPacketClick(LevelRedPacket& redpacket);
  void OnFixedRedPacketClosed(bool isGet);
  void OnLevelRedPacketClosed(bool isGet);
  // Marks the red packet pending until its offer ends, then runs `then` (when set).
  template <class T>
  static EventAction<bool> Internal_UntilOfferEnds(T& redpacket, EventAction<bool> then = {});
  static void Internal_PauseRunningGame();

  std::vector<engine::Ref<BubbleRedPacket>> m_BubbleRedPackets;
  engine::Ref<FixedRedPacket> m_FixedRedPacket;
  engine::Ref<ClickRedPacket> m_ClickRedPacket;
  engine::Ref<LevelRedPacket> m_LevelRedPacket;
};
