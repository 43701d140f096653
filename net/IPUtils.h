#pragma once
// The `ipAddress` the backend messages carry: the public address a lookup endpoint reports,
// or, until that is known, the device's own address.
#include <optional>
#include <string>
#include <string_view>

#include "core/EventAction.h"
#include "engine/web/Network.h"

class IPUtils {
 public:
  // The public address as last reported; unset until a lookup succeeds, never cleared.
  static inline std::optional<std::string> IPAddress;

  // IPAddress when known, else the first address of that family on an interface that is up
  // (loopback excluded), else "".
  static std::string LocalAddress(engine::web::AddressFamily addressType);
  // Asks the lookup endpoint (NetBridge::Host_Request_IPAddress) for the public address,
  // caches it and reports it. A failed, empty or unreadable reply leaves IPAddress unset and
  // reports "", so start-up goes on with the local address.
  static void RequestAddress(EventAction<std::string> completed);

  // The `cip` of a lookup reply (a script statement around one JSON object); "" when the
  // text holds no readable object or no address.
  static std::string Internal_ParseReply(std::string_view text);
  // The reply text with every occurrence of the address masked, for the log.
  static std::string Internal_MaskAddress(std::string text, const std::string& cip);
};
