#pragma once
// Analytics and attribution events of the desktop layer: one JSON line per event appended to a
// file, {"time": ms since 1970, "method": native method, "args": [its arguments]}, so tests and
// people can see what the game reported and in which order.
#include <string>
#include <string_view>

#include "engine/native/NativeValue.h"

namespace desktop {

class EventLog {
 public:
  explicit EventLog(std::string path) : path_(std::move(path)) {}
  const std::string& Path() const { return path_; }
  // A failed write is logged once per run of failures; the game goes on either way.
  void Append(std::string_view method, const engine::NativeArgs& args);

 private:
  std::string path_;
  bool failing_ = false;
};

}  // namespace desktop
