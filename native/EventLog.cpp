/*
 * Writes each native event as one JSON line, both to the log and to the end of a file. Append
 * builds the line with ToJson's help and opens the file anew for each event, so no handle stays
 * open in between.
 */
#include "native/EventLog.h"

#include <chrono>
#include <fstream>

#include "engine/files/Files.h"
#include "engine/json/Json.h"
#include "engine/log/Log.h"

namespace desktop {
namespace {

engine::json::Json ToJson(const engine::NativeValue& value) {
  if (const auto* s = std::get_if<std::string>(&value)) return *s;
  if (const auto* i = std::get_if<int32_t>(&value)) return *i;
  return nullptr;  // events carry strings and ints only
}

int64_t NowMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

void EventLog::Append(std::string_view method, const engine::NativeArgs& args) {
  engine::json::Json line = engine::json::Json::object();
  line["time"] = NowMilliseconds();
  line["method"] = method;
  line["args"] = engine::json::Json::array();
  for (const engine::NativeValue& arg : args) line["args"].push_back(ToJson(arg));
  const std::string text = engine::json::Dump(line);
  // On the console too: in a browser that is where a developer looks.
  engine::Log::Info("native event: {}", text);
  std::ofstream out(path_, std::ios::app | std::ios::binary);
  out << text << '\n';
  out.flush();
  // Checked after the flush, so that a failed open, write or flush all count as a failure. Persist
  // then runs only for a line that was written.
  if (out) {
    failing_ = false;
    engine::Files::Persist();
  } else if (!failing_) {
    failing_ = true;
    engine::Log::Error("desktop native: cannot append events to {}", path_);
  }
}

}  // namespace desktop
