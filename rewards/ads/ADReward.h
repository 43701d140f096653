#pragma once
// Applies the backend's answers to the four red-packet requests: the new balances and saving
// pot (through the Wallet, so an older reply never overwrites a newer one), the red-packet
// task, and the reward panels; then writes the save. Subscribed for the whole run from its
// construction (ADManager makes it once).
#include <cstdint>
#include <optional>

#include "net/NetProtocol.h"

class ADReward {
 public:
  using Protocol = NetProtocol::Protocol;
  using Message = NetProtocol::S2CMessage<NetProtocol::S2C_RedPacket>;

  // Gains against the balances held before a reply.
  struct Gain {
    int64_t redPacket, gold;
  };

  ADReward();

 private:
  void OnReceiveBubbleReward(Protocol protocol, Message message);
  void OnReceiveBottomReward(Protocol protocol, Message message);
  void OnReceiveFruitReward(Protocol protocol, Message message);
  void OnReceiveOtherReward(Protocol protocol, Message message);
  // False when the reply is older than the newest applied: then nothing changes.
  bool UpdateLocalData(const NetProtocol::S2C_RedPacket& data);
  Gain Internal_Apply(const NetProtocol::S2C_RedPacket& data);
  static void Internal_RefreshBubbles(std::optional<int32_t> count);
  // Opens the named reward panel on Layer_Panel_4 with the gains.
  static void Internal_ShowGain(const char* panel, int64_t redPacket, int64_t gold);
};
