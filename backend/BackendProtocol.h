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
  // Never throws: bad input and store faults become error replies. `caller` holds the
  // client's address (for the limits kept per address) and its header token.
  std::string Answer(std::string_view path, std::string_view body, Caller caller);
  std::string AvatarUrl(std::int64_t uid) const;

 private:
  struct Route;
  static const std::vector<Route>& Routes();

  std::string Login(const Json& request, const Caller& caller);
  std::string TokenLogin(const Json& request, const Caller& caller);
  std::string GetReward(const Json& request, const Caller& caller);
  std::string SavingPot(const Json& request, const Caller& caller);
  std::string NewcomerPackage(const Json& request, const Caller& caller);
  std::string WithdrawRecords(const Json& request, const Caller& caller);
  std::string ReturnMoney(const Json& request, const Caller& caller);
  std::string GetNow(const Json& request, const Caller& caller);
  std::string WithdrawCounts(const Json& request, const Caller& caller);
  std::string BubbleCount(const Json& request, const Caller& caller);
  std::string RiskCheck(const Json& request, const Caller& caller);

  Economy& m_Economy;
  std::string m_PublicUrl;  // ends in "/"
  // Requests naming accounts that do not exist (or refused for their token), per client
  // address: past the limit only requests with a good token from the named account's device
  // are served from that address for a while, so uids cannot be probed, while the players who
  // share the address (behind one NAT or proxy) are not locked out.
  RateLimiter m_Misses;
};

}  // namespace redslice::backend
