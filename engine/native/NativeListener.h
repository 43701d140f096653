#pragma once
// The game-side end of a platform-side callback interface: a proxy object whose methods the
// native layer calls by name (it gets the proxy as a NativeListenerRef argument). Derived
// classes add their methods in the constructor. Calls are never made on the native layer's
// stack: they are queued and delivered by NativeAnswers in a later frame, on the main thread.
#include <memory>
#include <string>
#include <utility>

#include "engine/native/NativeMethods.h"
#include "engine/native/NativeValue.h"

namespace engine {

namespace detail {
struct ListenerCore {
  std::string interfaceName;
  NativeMethods methods;
};
}  // namespace detail

class NativeListener {
 public:
  explicit NativeListener(std::string interfaceName)
      : core_(std::make_shared<detail::ListenerCore>(
            detail::ListenerCore{std::move(interfaceName), {}})) {}
  virtual ~NativeListener() = default;
  // Methods capture the object; a copy would answer for the original.
  NativeListener(const NativeListener&) = delete;
  NativeListener& operator=(const NativeListener&) = delete;

  const std::string& Interface() const { return core_->interfaceName; }
  NativeListenerRef Ref() const { return NativeListenerRef(core_); }

 protected:
  template <class F>
  void AddMethod(std::string name, F method) {
    core_->methods.Add(std::move(name), std::move(method));
  }

 private:
  // Shared only with the delivery of one answer at a time; handles held by the native layer
  // are weak, so answers for a destroyed listener are dropped instead of reaching freed memory.
  std::shared_ptr<detail::ListenerCore> core_;
};

}  // namespace engine
