#include <emscripten.h>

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

// A page cannot see the device's interfaces.
std::vector<std::string> InterfaceAddresses(AddressFamily) {
  return {};
}

}  // namespace engine::web
