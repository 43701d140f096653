#pragma once
// Shows red-packet offers in the red-packet pop-up one at a time: an offer made while another
// is on screen waits in a queue and is shown when the one before it has closed.
#include <cstdint>
#include <deque>
#include <optional>

#include "core/Singletion.h"
#include "rewards/IRewardPanels.h"
#include "rewards/redpackets/RedPacketData.h"

class RedPacketManager : public Singletion<RedPacketManager> {
 public:
  using RedPacketData = ::RedPacketData;

  const std::optional<RedPacketData>& CurrentRedPacket() const { return m_CurrentRedPacket; }
  size_t QueuedCount() const { return m_RedPacketQueue.size(); }

  // Queues the offer and shows it when nothing else is up.
  void PopRedPacket(RedPacketData data);

 protected:
  void Init() override { m_RedPacketQueue.clear(); }

 private:
  void Internal_PopRedPacket();
  void OnClick(IRedPacketPopup& panel, const RedPacketData& data);
  void OnClose(IRedPacketPopup* panel, bool isClick, const RedPacketData& data);

  std::deque<RedPacketData> m_RedPacketQueue;
  std::optional<RedPacketData> m_CurrentRedPacket;
  uint64_t m_Showings = 0;     // showings so far
  uint64_t m_OpenShowing = 0;  // the showing whose close is still to come, 0 for none
};
