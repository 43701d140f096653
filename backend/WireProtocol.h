#pragma once
// The wire between the game and its backend in one place: the protocol ids a request's record
// and a reply's "mid" carry, and the path under the backend's base address each is posted to.
// The game's net/ and the backend both include this header; it holds no code of either, so
// the backend still links nothing of the game.
#include <cstdint>
#include <string_view>

namespace wire {

enum class Protocol : std::uint32_t {
  BUBBLE_RED = 1,
  BOTTOM_RED = 2,
  FRUIT_SLICE = 3,
  OTHER_RED = 4,
  SAVING_POT = 5,
  NEWCOMER_PACKAGE = 6,
  USER_MESSAGE = 7,
  WITHDRAW_DEPOSIT_MESSAGE = 8,
  RETURN_MONEY = 9,
  GET_NOW = 10,
  THROW_EXCEPTION = 11,  // reply-only: application errors
  LOGIN = 12,
  STATISTICS = 13,
  RETURN_MONEY_DATA = 14,
  QI_PAO_MESSAGE = 15,
  YI_DUN_CHECK = 16,
};

inline constexpr std::string_view kPathLogin = "fruit/user/login";
inline constexpr std::string_view kPathUserMessage = "fruit/user/getUserMessage";
inline constexpr std::string_view kPathReward = "fruit/user/getReward";
inline constexpr std::string_view kPathSavingPot = "fruit/user/savingPot";
inline constexpr std::string_view kPathNewcomerPackage = "fruit/user/newcomerPackage";
inline constexpr std::string_view kPathWithdrawRecords = "fruit/withdrawDeposit/query";
inline constexpr std::string_view kPathReturnMoney = "fruit/withdrawDeposit/returnMoney";
inline constexpr std::string_view kPathGetNow = "fruit/user/getNow";
inline constexpr std::string_view kPathWithdrawCounts = "fruit/withdrawDeposit/getCount";
inline constexpr std::string_view kPathBubbleCount = "fruit/user/getQiPaoCount";
inline constexpr std::string_view kPathRiskCheck = "fruit/netease/check";

// The path the game posts a request of `protocol` to: the four red-packet kinds (and any id
// without a path of its own) share the reward path; the error id and the login share the
// login's, the statistics and the withdraw counts the counts'.
constexpr std::string_view PathOf(Protocol protocol) {
  switch (protocol) {
    case Protocol::SAVING_POT:
      return kPathSavingPot;
    case Protocol::NEWCOMER_PACKAGE:
      return kPathNewcomerPackage;
    case Protocol::USER_MESSAGE:
      return kPathUserMessage;
    case Protocol::WITHDRAW_DEPOSIT_MESSAGE:
      return kPathWithdrawRecords;
    case Protocol::RETURN_MONEY:
      return kPathReturnMoney;
    case Protocol::GET_NOW:
      return kPathGetNow;
    case Protocol::THROW_EXCEPTION:
    case Protocol::LOGIN:
      return kPathLogin;
    case Protocol::STATISTICS:
    case Protocol::RETURN_MONEY_DATA:
      return kPathWithdrawCounts;
    case Protocol::QI_PAO_MESSAGE:
      return kPathBubbleCount;
    case Protocol::YI_DUN_CHECK:
      return kPathRiskCheck;
    default:
      return kPathReward;
  }
}

}  // namespace wire
