#pragma once
// Values that cross the boundary to the platform-side native layer: strings, 32-bit ints and
// listener handles, the kinds a platform interop layer can box. Anything else is refused at
// compile time so a 64-bit id or a float cannot be truncated on the way.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace engine {

namespace detail {
struct ListenerCore;
}

// A weak handle to a game-side listener proxy (see NativeListener). The native layer keeps
// it and calls the listener's methods by name; the calls are queued and reach the listener on
// the main thread in a later frame, or are dropped with a log line once the listener is gone.
class NativeListenerRef {
 public:
  NativeListenerRef() = default;
  explicit NativeListenerRef(std::weak_ptr<detail::ListenerCore> core) : core_(std::move(core)) {}

  template <class... A>
  void Call(std::string method, A&&... args) const;
  // The same with the arguments already boxed (a replayer's answers).
  void CallBoxed(std::string method,
                 std::vector<std::variant<std::monostate, std::string, int32_t, NativeListenerRef>>
                     args) const;
  bool Expired() const { return core_.expired(); }
  // Empty once the listener is gone.
  std::string Interface() const;

 private:
  std::weak_ptr<detail::ListenerCore> core_;
};

// monostate is "nothing": the result of a method that returns no value.
using NativeValue = std::variant<std::monostate, std::string, int32_t, NativeListenerRef>;
using NativeArgs = std::vector<NativeValue>;

// A call that cannot be made as asked (unknown method, wrong argument count or kind); the
// bridge turns it into an error result, it never reaches the caller as an exception.
class NativeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class NativeListener;

namespace detail {

void PostAnswer(const std::weak_ptr<ListenerCore>& core, std::string method, NativeArgs args);
std::string_view KindName(const NativeValue& value);
NativeListenerRef RefOf(const NativeListener& listener);

template <class T>
NativeValue ToNative(T&& value) {
  using D = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<D, NativeValue> || std::is_same_v<D, NativeListenerRef>) {
    return NativeValue(std::forward<T>(value));
  } else if constexpr (std::is_base_of_v<NativeListener, D>) {
    return NativeValue(RefOf(value));
  } else if constexpr (std::is_convertible_v<T, std::string_view>) {
    return NativeValue(std::string(std::string_view(value)));
  } else {
    static_assert(std::is_same_v<D, int32_t>,
                  "native arguments are strings, 32-bit ints or listeners");
    return NativeValue(value);
  }
}

template <class T>
constexpr std::string_view KindOf() {
  if constexpr (std::is_same_v<T, std::string>)
    return "a string";
  else if constexpr (std::is_same_v<T, int32_t>)
    return "an int";
  else
    return "a listener";
}

// The value as T, or a NativeError naming the argument (1-based) and both kinds.
template <class T>
T FromNative(const NativeValue& value, size_t index) {
  static_assert(std::is_same_v<T, std::string> || std::is_same_v<T, int32_t> ||
                    std::is_same_v<T, NativeListenerRef>,
                "native parameters are strings, 32-bit ints or listeners");
  if (const T* v = std::get_if<T>(&value)) return *v;
  throw NativeError("argument " + std::to_string(index + 1) + " is " +
                    std::string(KindName(value)) + ", expected " + std::string(KindOf<T>()));
}

}  // namespace detail

inline void NativeListenerRef::CallBoxed(std::string method, NativeArgs args) const {
  detail::PostAnswer(core_, std::move(method), std::move(args));
}

template <class... A>
void NativeListenerRef::Call(std::string method, A&&... args) const {
  detail::PostAnswer(core_, std::move(method),
                     NativeArgs{detail::ToNative(std::forward<A>(args))...});
}

}  // namespace engine
