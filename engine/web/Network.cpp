/*
 * Answers questions about the device's interfaces by walking the system's interface list afresh
 * for each call. The walk filters out unusable entries and hands the rest to a visitor, which
 * either ranks the kind of link or turns addresses into text. Address queries then pass through a
 * process-wide tap, if one is set, and the tap's answer is what the caller gets.
 */
#include "engine/web/Network.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <functional>
#include <string_view>
#include <utility>

namespace engine::web {

namespace {

// Reads whatever is not AF_INET as sockaddr_in6, so callers must filter out other families first.
bool IsLoopback(const sockaddr* a) {
  if (a->sa_family == AF_INET) {
    auto raw = ntohl(reinterpret_cast<const sockaddr_in*>(a)->sin_addr.s_addr);
    return (raw >> 24) == 127;
  }
  return IN6_IS_ADDR_LOOPBACK(&reinterpret_cast<const sockaddr_in6*>(a)->sin6_addr);
}

// Calls visit for every address of an interface that is up and running, loopback excluded.
void ForEachUsableAddress(const std::function<void(const ifaddrs&)>& visit) {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return;
  for (const ifaddrs* i = list; i; i = i->ifa_next) {
    // An interface without an address has a null ifa_addr, so that test comes before the family is
    // read.
    if (!i->ifa_addr || (i->ifa_addr->sa_family != AF_INET && i->ifa_addr->sa_family != AF_INET6))
      continue;
    if (!(i->ifa_flags & IFF_UP) || !(i->ifa_flags & IFF_RUNNING) || (i->ifa_flags & IFF_LOOPBACK))
      continue;
    if (IsLoopback(i->ifa_addr)) continue;
    visit(*i);
  }
  freeifaddrs(list);
}

bool IsCarrierInterface(std::string_view name) {
  for (std::string_view prefix : {"rmnet", "wwan", "ccmni"})
    if (name.starts_with(prefix)) return true;
  return false;
}

}  // namespace

Reachability InternetReachability() {
  Reachability result = Reachability::NotReachable;
  ForEachUsableAddress([&](const ifaddrs& i) {
    if (IsCarrierInterface(i.ifa_name)) {
      // Carrier data only replaces NotReachable, so list order does not matter: rmnet0 before or
      // after wlan0 gives ViaLocalAreaNetwork.
      if (result == Reachability::NotReachable) result = Reachability::ViaCarrierDataNetwork;
    } else {
      result = Reachability::ViaLocalAreaNetwork;  // as on phones, Wi-Fi wins over carrier data
    }
  });
  return result;
}

namespace {

AddressTap& CurrentAddressTap() {
  static AddressTap tap;
  return tap;
}

std::vector<std::string> LiveAddresses(AddressFamily family) {
  int wanted = family == AddressFamily::IPv4 ? AF_INET : AF_INET6;
  std::vector<std::string> out;
  ForEachUsableAddress([&](const ifaddrs& i) {
    if (i.ifa_addr->sa_family != wanted) return;
    // The IPv6 length also has room for the shorter IPv4 form.
    char text[INET6_ADDRSTRLEN] = {};
    const void* raw =
        wanted == AF_INET
            ? static_cast<const void*>(&reinterpret_cast<const sockaddr_in*>(i.ifa_addr)->sin_addr)
            : &reinterpret_cast<const sockaddr_in6*>(i.ifa_addr)->sin6_addr;
    if (inet_ntop(wanted, raw, text, sizeof text)) out.emplace_back(text);
  });
  return out;
}

}  // namespace

std::vector<std::string> InterfaceAddresses(AddressFamily family) {
  const AddressTap& tap = CurrentAddressTap();
  // The live list is gathered even with a tap set, because the tap receives it as input.
  return tap ? tap(family, LiveAddresses(family)) : LiveAddresses(family);
}

void SetAddressTap(AddressTap tap) {
  CurrentAddressTap() = std::move(tap);
}

}  // namespace engine::web
