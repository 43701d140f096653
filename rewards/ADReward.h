#pragma once
// Applies the backend's answers to the four red-packet requests: the new balances and saving
// pot, the red-packet task, and the reward panels. Subscribed for the whole run from its
// construction (ADManager makes it once).
#include <cstdint>

#include "net/NetProtocol.h"

class ADReward {
 public:
  using Protocol = NetProtocol::Protocol;
  using Message = NetProtocol::S2CMessage<NetProtocol::S2C_RedPacket>;

  ADReward();

 private:
  void OnReceiveBubbleReward(Protocol protocol, Message message);
  void OnReceiveBottomReward(Protocol protocol, Message message);
  void OnReceiveFruitReward(Protocol protocol, Message message);
  void OnReceiveOtherReward(Protocol protocol, Message message);
  struct Gain {
    int64_t redPacket, gold;
  };
  Gain Internal_Apply(const NetProtocol::S2C_RedPacket& data);
  void UpdateLocalData(const NetProtocol::S2C_RedPacket& data);
  // Opens the named reward panel on Layer_Panel_4 with the gains.
  static void Internal_ShowGain(const char* panel, int64_t redPacket, int64_t gold);

  uint64_t m_AppliedRequest = 0;  // the latest request whose reply's totals were applied
};
