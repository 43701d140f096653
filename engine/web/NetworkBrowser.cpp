#include <emscripten.h>

#include <utility>

#include "engine/web/Network.h"

namespace engine::web {
namespace {

// clang-format off
EM_JS(int, redslice_browser_online, (), {
  return typeof navigator === "undefined" || navigator.onLine ? 1 : 0;
});
// clang-format on

}  // namespace

// The browser says only whether it is online, not over which kind of link.
Reachability InternetReachability() {
  return redslice_browser_online() ? Reachability::ViaLocalAreaNetwork : Reachability::NotReachable;
}

namespace {

AddressTap& CurrentAddressTap() {
  static AddressTap tap;
  return tap;
}

}  // namespace

// A page cannot see the device's interfaces: none, unless a tap answers.
std::vector<std::string> InterfaceAddresses(AddressFamily family) {
  const AddressTap& tap = CurrentAddressTap();
  return tap ? tap(family, {}) : std::vector<std::string>();
}

void SetAddressTap(AddressTap tap) {
  CurrentAddressTap() = std::move(tap);
}

}  // namespace engine::web
