#pragma once
// Where a session recorder sees every crossing of the native boundary, and a replayer stands
// in for the native layer: calls of the game pass through Call (which may make the real call
// or answer from a file), and each answer is shown to Delivered before its listener gets it
// (false drops it: a replay keeps the layer only for what it draws, its answers come from the
// file).
#include <functional>
#include <string>
#include <string_view>

#include "engine/native/NativeClass.h"

namespace engine {

class NativeTap {
 public:
  using RealCall = std::function<NativeResult<NativeValue>()>;
  virtual ~NativeTap() = default;
  virtual NativeResult<NativeValue> Call(const std::string& className, std::string_view method,
                                         const NativeArgs& args, const RealCall& real) = 0;
  virtual bool Delivered(const std::string& interfaceName, const std::string& method,
                         const NativeArgs& args) = 0;

  // The one tap of the run (null: none).
  static void Set(NativeTap* tap);
  static NativeTap* Current();
};

}  // namespace engine
