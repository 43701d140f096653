#pragma once
// Test helpers for the native bridge: calls written as text ("Method(a, 1)"), a listener that
// records what the native layer calls on it, and a stand-in native class that records what
// the game calls on it.
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "engine/native/NativeListener.h"
#include "engine/native/NativeMethods.h"
#include "engine/time/Time.h"

namespace native_test {

inline std::string Describe(const engine::NativeValue& v) {
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  if (const auto* i = std::get_if<int32_t>(&v)) return std::to_string(*i);
  if (const auto* l = std::get_if<engine::NativeListenerRef>(&v)) return "<" + l->Interface() + ">";
  return "<nothing>";
}

inline std::string Describe(const std::string& method, const engine::NativeArgs& args) {
  std::string text = method + "(";
  for (size_t i = 0; i < args.size(); ++i) text += (i ? ", " : "") + Describe(args[i]);
  return text + ")";
}

struct Delivery {
  std::string call;
  int64_t frame;
  std::thread::id thread;
};

// Records every call of the given methods, with the frame and thread it arrived on.
class RecordingListener : public engine::NativeListener {
 public:
  RecordingListener(std::string interfaceName, const std::vector<std::string>& methods)
      : engine::NativeListener(std::move(interfaceName)) {
    for (const std::string& m : methods) {
      AddMethod(m, [this, m](std::string a) { Record(m, {a}); });
    }
  }
  std::vector<Delivery> deliveries;

 protected:
  void Record(const std::string& method, const engine::NativeArgs& args) {
    deliveries.push_back(
        {Describe(method, args), engine::Time::FrameCount(), std::this_thread::get_id()});
  }
};

// A native class whose listed methods record their calls and return `result`.
inline engine::NativeMethods RecordingClass(std::vector<std::string>* calls,
                                            const std::vector<std::string>& methods,
                                            engine::NativeValue result = {}) {
  engine::NativeMethods table;
  for (const std::string& m : methods) {
    table.AddBoxed(m, [calls, m, result](const engine::NativeArgs& args) {
      calls->push_back(Describe(m, args));
      return result;
    });
  }
  return table;
}

}  // namespace native_test
