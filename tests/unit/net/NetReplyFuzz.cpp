// libFuzzer target over the reply decoder: bytes in, a delivered record or a logged drop out.
// Seed it with tests/unit/net/corpus. Built only with clang (see CMakeLists.txt).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/log/Log.h"
#include "net/NetManager.h"
#include "tests/unit/net/ReplyListeners.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static net_test::ReplyListeners* listeners = [] {
    engine::Log::SetConsole(false);
    static net_test::ReplyListeners instance;
    return &instance;
  }();
  listeners->deliveries.clear();
  NetManager::Instance().Internal_Receive(
      std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
