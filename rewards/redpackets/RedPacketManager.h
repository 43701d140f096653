#pragma once
// Shows red-packet offers in the red-packet pop-up one at a time: an offer made while another
// is on screen waits in a queue and is shown when the one before it has closed.
#include <array>
#include <cstdint>
#include <deque>

#include "core/Singletion.h"
#include "rewards/IRewardPanels.h"
#include "rewards/redpackets/RedPacketData.h"

class RedPacketManager : public Singletion<RedPacketManager> {
 public:
  using RedPacketData = ::RedPacketData;

  // The offer on screen whose open button has not been pressed; null for none.
  const RedPacketData* CurrentRedPacket() const {
    return m_CurrentShowing ? &Shown(m_CurrentShowing) : nullptr;
  }
  size_t QueuedCount() const { return m_RedPacketQueue.size(); }

  // Queues the offer and shows it when nothing else is up.
  void PopRedPacket(RedPacketData data);

 protected:
  void Init() override { m_RedPacketQueue.clear(); }

 private:
  void Internal_PopRedPacket();
  void OnClick(IRedPacketPopup& panel, uint64_t showing);
  void OnClose(IRedPacketPopup* panel, bool isClick, uint64_t showing);

  // The offers of the last few showings, by showing: the pop-up's callbacks name their showing
  // instead of carrying a copy of the offer, and an offer shown from inside another's callback
  // takes the next slot, so the running callback's offer stays as it is.
  static constexpr size_t kShownSlots = 4;
  RedPacketData& Shown(uint64_t showing) { return m_Shown[showing % kShownSlots]; }
  const RedPacketData& Shown(uint64_t showing) const { return m_Shown[showing % kShownSlots]; }

  std::deque<RedPacketData> m_RedPacketQueue;
  std::array<RedPacketData, kShownSlots> m_Shown;
  IRedPacketPopup* m_Popup = nullptr;  // the pop-up panel (loaded once, kept for the run)
  uint64_t m_Showings = 0;             // showings so far
  uint64_t m_CurrentShowing = 0;  // the showing on screen, until its button or close; 0 for none
  uint64_t m_OpenShowing = 0;     // the showing whose close is still to come, 0 for none
};
