#pragma once
// Where a native layer registers its platform-side classes by fully qualified name. With no
// layer linked nothing is registered and every NativeClass call fails with a clear error,
// which the game's guard logs.
#include <string>
#include <string_view>

#include "engine/native/NativeMethods.h"

namespace engine {

class NativeRegistry {
 public:
  // Adds the class, or replaces a class of the same name.
  static void Register(std::string className, NativeMethods methods);
  static void Unregister(std::string_view className);
  static bool Has(std::string_view className);
  // A copy of the named static method; empty when the class or the method is unknown.
  static NativeMethods::Method Find(std::string_view className, std::string_view method);
};

}  // namespace engine
