/*
 * Implements the parts of the value types that need the full listener definition.
 */
#include "engine/native/NativeValue.h"

#include "engine/native/NativeListener.h"

namespace engine {

std::string NativeListenerRef::Interface() const {
  auto core = core_.lock();
  return core ? core->interfaceName : std::string();
}

namespace detail {

// The cases follow the order of alternatives in NativeValue; keep both in step, and the words
// equal to KindOf's.
std::string_view KindName(const NativeValue& value) {
  switch (value.index()) {
    case 0:
      return "nothing";
    case 1:
      return "a string";
    case 2:
      return "an int";
    default:
      return "a listener";
  }
}

NativeListenerRef RefOf(const NativeListener& listener) {
  return listener.Ref();
}

}  // namespace detail
}  // namespace engine
