#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Economy.h"
#include "RequestFields.h"
#include "WireProtocol.h"

namespace redslice::backend {

// Protocol ids as the game numbers them; a reply's "mid" is one of these.
using Protocol = wire::Protocol;

// The `data` records, members in the order the game declares them. Money is in 1/10000 yuan
// except the withdraw-record `money`, which is yuan.
Json LoginData(const AccountState& state, std::string_view avatarUrl);        // S2C_Login
Json UserMessageData(const AccountState& state, std::string_view avatarUrl);  // S2C_USER_MESSAGE
Json RedPacketData(const AccountState& state);                                // S2C_RedPacket
Json SavingPotData(const AccountState& state);                                // S2C_SAVING_POT
Json NewcomerPackageData(const AccountState& state);                // S2C_NEWCOMER_PACKAGE
Json ReturnMoneyData(const AccountState& state);                    // S2C_RETURN_MONEY
Json WithdrawCountsData(const std::vector<WithdrawCount>& counts);  // S2C_RETURN_MONEY_DATA
Json WithdrawRecordsData(const std::vector<WithdrawalRecord>& records);

// {"mid": id, "message": {"code": 0, "msg": "success", "data": data}}
std::string SuccessReply(Protocol mid, const Json& data);
// {"mid": 11, "message": {"code": code, "msg": msg}}
std::string ErrorReply(int code, std::string_view msg);

}  // namespace redslice::backend
