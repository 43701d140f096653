#pragma once
// A handle to a platform-side class by name: CallStatic(method, args...) calls one of its
// static methods with string / 32-bit int / listener arguments, CallStatic<std::string> and
// CallStatic<int32_t> also read its result. A call never throws: failures (no such class or
// method, wrong arguments, an error raised by the method, a result of another kind) come back
// in NativeResult::error.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "engine/native/NativeValue.h"

namespace engine {

template <class R>
struct NativeResult {
  R value{};
  std::string error;  // empty on success
  bool Ok() const { return error.empty(); }
};

template <>
struct NativeResult<void> {
  std::string error;
  bool Ok() const { return error.empty(); }
};

class NativeClass {
 public:
  explicit NativeClass(std::string name) : name_(std::move(name)) {}
  const std::string& Name() const { return name_; }

  template <class R = void, class... A>
  NativeResult<R> CallStatic(std::string_view method, A&&... args) const {
    NativeResult<NativeValue> raw =
        Invoke(method, NativeArgs{detail::ToNative(std::forward<A>(args))...});
    if constexpr (std::is_void_v<R>) {
      return {std::move(raw.error)};
    } else {
      static_assert(std::is_same_v<R, std::string> || std::is_same_v<R, int32_t>,
                    "native results are read as strings or 32-bit ints");
      NativeResult<R> typed;
      typed.error = std::move(raw.error);
      if (!typed.Ok()) return typed;
      if (R* v = std::get_if<R>(&raw.value))
        typed.value = std::move(*v);
      else
        typed.error = ResultKindError(method, raw.value, detail::KindOf<R>());
      return typed;
    }
  }

 private:
  NativeResult<NativeValue> Invoke(std::string_view method, NativeArgs args) const;
  NativeResult<NativeValue> InvokeLayer(std::string_view method, const NativeArgs& args) const;
  std::string ResultKindError(std::string_view method, const NativeValue& got,
                              std::string_view wanted) const;

  std::string name_;
};

}  // namespace engine
