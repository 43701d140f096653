/*
 * Runs a native method by name and turns a failed lookup or a thrown std::exception into error
 * text. Invoke passes the call through the installed tap, or straight to InvokeLayer when there is
 * none; InvokeLayer finds the method in NativeRegistry and runs it.
 */
#include "engine/native/NativeClass.h"

#include <fmt/format.h>

#include <exception>

#include "engine/native/NativeRegistry.h"
#include "engine/native/NativeTap.h"

namespace engine {

namespace {
// Not owned: Set stores only the pointer, so a tap must be unset before it is destroyed.
NativeTap* g_tap = nullptr;
}

void NativeTap::Set(NativeTap* tap) {
  g_tap = tap;
}

NativeTap* NativeTap::Current() {
  return g_tap;
}

NativeResult<NativeValue> NativeClass::Invoke(std::string_view method, NativeArgs args) const {
  if (!g_tap) return InvokeLayer(method, args);
  // The lambda refers to this frame's method and args, so a tap may run it only during Call, not
  // keep it.
  return g_tap->Call(name_, method, args, [&] { return InvokeLayer(method, args); });
}

NativeResult<NativeValue> NativeClass::InvokeLayer(std::string_view method,
                                                   const NativeArgs& args) const {
  NativeResult<NativeValue> result;
  auto fail = [&](std::string_view reason) {
    result.error = fmt::format("{}.{}: {}", name_, method, reason);
  };
  if (!NativeRegistry::Has(name_)) {
    fail("no such native class (no native layer is linked)");
    return result;
  }
  NativeMethods::Method call = NativeRegistry::Find(name_, method);
  if (!call) {
    fail("no such native method");
    return result;
  }
  // A method's own failure is reported like a missing one: the caller's guard decides.
  try {
    result.value = call(args);
  } catch (const std::exception& e) {
    fail(e.what());
  }
  return result;
}

std::string NativeClass::ResultKindError(std::string_view method, const NativeValue& got,
                                         std::string_view wanted) const {
  return fmt::format("{}.{}: returned {}, expected {}", name_, method, detail::KindName(got),
                     wanted);
}

}  // namespace engine
