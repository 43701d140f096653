#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Economy.h"
#include "RateLimiter.h"
#include "RequestFields.h"

namespace redslice::backend {

// Turns one POSTed body into one reply body. Everything the game can send is answered: a
// success record under the protocol id the game listens on, or an error reply (mid 11).
class BackendProtocol {
 public:
  BackendProtocol(Economy& economy, std::string publicUrl);

  // The POST paths, without the leading "/".
  static std::vector<std::string_view> Paths();
  // Never throws: bad input and store faults become error replies. `address` is the
  // client's, for the limits kept per address.
  std::string Answer(std::string_view path, std::string_view body, std::string_view address);
  std::string AvatarUrl(std::int64_t uid) const;

 private:
  struct Route;
  static const std::vector<Route>& Routes();

  std::string Login(const Json& request, std::string_view address);
  std::string TokenLogin(const Json& request, std::string_view address);
  std::string GetReward(const Json& request, std::string_view address);
  std::string SavingPot(const Json& request, std::string_view address);
  std::string NewcomerPackage(const Json& request, std::string_view address);
  std::string WithdrawRecords(const Json& request, std::string_view address);
  std::string ReturnMoney(const Json& request, std::string_view address);
  std::string GetNow(const Json& request, std::string_view address);
  std::string WithdrawCounts(const Json& request, std::string_view address);
  std::string BubbleCount(const Json& request, std::string_view address);
  std::string RiskCheck(const Json& request, std::string_view address);

  Economy& m_Economy;
  std::string m_PublicUrl;  // ends in "/"
  // Requests naming accounts that do not exist, per client address: past the limit every
  // account request from that address is refused for a while, so uids cannot be probed.
  RateLimiter m_Misses;
};

}  // namespace redslice::backend
