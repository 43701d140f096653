#pragma once
// A table of methods callable by name with boxed arguments: the static methods of one
// platform-side class, or the methods of one listener proxy. Methods are added as ordinary
// callables with typed parameters (std::string, int32_t, NativeListenerRef); the table checks
// the count and kinds of the arguments of every call before the callable runs.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "engine/native/NativeValue.h"

namespace engine {

namespace detail {

template <class F>
struct Signature : Signature<decltype(&F::operator())> {};
template <class R, class... A>
struct Signature<R (*)(A...)> {
  using Result = R;
  using Params = std::tuple<std::remove_cvref_t<A>...>;
};
template <class C, class R, class... A>
struct Signature<R (C::*)(A...) const> : Signature<R (*)(A...)> {};
template <class C, class R, class... A>
struct Signature<R (C::*)(A...)> : Signature<R (*)(A...)> {};

template <class Params, class F, size_t... I>
decltype(auto) ApplyBoxed(F& f, const NativeArgs& args, std::index_sequence<I...>) {
  return f(FromNative<std::tuple_element_t<I, Params>>(args[I], I)...);
}

}  // namespace detail

class NativeMethods {
 public:
  using Method = std::function<NativeValue(const NativeArgs&)>;

  // Adds (or replaces) a method. A callable returning void answers "nothing"; one returning a
  // string or an int answers that value.
  template <class F>
  NativeMethods& Add(std::string name, F f) {
    using Sig = detail::Signature<std::decay_t<F>>;
    using Params = typename Sig::Params;
    constexpr size_t kCount = std::tuple_size_v<Params>;
    methods_[std::move(name)] = [f = std::move(f)](const NativeArgs& args) mutable -> NativeValue {
      if (args.size() != kCount)
        throw NativeError("takes " + std::to_string(kCount) + " arguments, got " +
                          std::to_string(args.size()));
      if constexpr (std::is_void_v<typename Sig::Result>) {
        detail::ApplyBoxed<Params>(f, args, std::make_index_sequence<kCount>{});
        return {};
      } else {
        return detail::ToNative(
            detail::ApplyBoxed<Params>(f, args, std::make_index_sequence<kCount>{}));
      }
    };
    return *this;
  }

  // Adds a method that takes the boxed arguments as they come (layers that forward calls).
  NativeMethods& AddBoxed(std::string name, Method method) {
    methods_[std::move(name)] = std::move(method);
    return *this;
  }

  // A copy, so the call survives the table being replaced while it runs; empty when unknown.
  Method Find(std::string_view name) const {
    auto it = methods_.find(name);
    return it == methods_.end() ? Method() : it->second;
  }

 private:
  std::map<std::string, Method, std::less<>> methods_;
};

}  // namespace engine
