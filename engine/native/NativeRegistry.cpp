/*
 * Keeps one process-wide map from class name to method table. Lookups hand out copies of methods,
 * so a class can be replaced or unregistered by a call that is still running.
 */
#include "engine/native/NativeRegistry.h"

#include <map>

namespace engine {
namespace {

std::map<std::string, NativeMethods, std::less<>>& Classes() {
  // Built on first use, so a static initializer elsewhere can register a class early.
  static std::map<std::string, NativeMethods, std::less<>> classes;
  return classes;
}

}  // namespace

void NativeRegistry::Register(std::string className, NativeMethods methods) {
  Classes().insert_or_assign(std::move(className), std::move(methods));
}

void NativeRegistry::Unregister(std::string_view className) {
  auto it = Classes().find(className);
  if (it != Classes().end()) Classes().erase(it);
}

bool NativeRegistry::Has(std::string_view className) {
  return Classes().contains(className);
}

NativeMethods::Method NativeRegistry::Find(std::string_view className, std::string_view method) {
  auto it = Classes().find(className);
  return it == Classes().end() ? NativeMethods::Method() : it->second.Find(method);
}

}  // namespace engine
