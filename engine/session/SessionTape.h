#pragma once
// A recorded session in memory: the header and every event of the run that came from outside
// the simulation, each stamped with the frame in which the game saw it. The file holds one JSON
// object per line (format in the repository's README); ReadTape refuses a file that is
// malformed or cut short, naming the line.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/native/NativeValue.h"
#include "engine/web/Network.h"
#include "engine/web/WebRequest.h"

namespace engine::session {

struct SessionHeader {
  static constexpr int kVersion = 1;
  std::string build;
  uint64_t seed = 0;
  int64_t startClock = 0;  // the wall clock when recording began (milliseconds since 1970)
  std::string timeZone;    // the zone local times were taken in ("" where unknown)
  // The launcher's own settings that shape the run (string values, its choice of keys).
  std::map<std::string, std::string> app;
  // Files of the data folder as they were at the start; an absent value is an absent file.
  std::map<std::string, std::optional<std::string>> files;
};

struct ClockReading {
  int64_t frame = 0;
  int64_t value = 0;
};

// The device's own addresses, as the game asked for them (they go into request bodies).
struct AddressReading {
  int64_t frame = 0;
  web::AddressFamily family = web::AddressFamily::IPv4;
  std::vector<std::string> addresses;
};

struct SentRequest {
  int64_t frame = 0;
  uint64_t number = 0;
  web::WebRequest::Method method = web::WebRequest::Method::Get;
  std::string url;
  std::string body;
};

struct ReceivedReply {
  int64_t frame = 0;
  uint64_t number = 0;
  web::WebReply reply;
};

// A call into the native layer: its arguments as canonical text (a listener by its interface
// name), and what it returned.
struct NativeCall {
  int64_t frame = 0;
  std::string className;
  std::string method;
  std::string args;
  NativeValue result;
  std::string error;
};

struct NativeAnswer {
  int64_t frame = 0;
  std::string listener;
  std::string method;
  NativeArgs args;
};

struct PointerInput {
  int64_t frame = 0;
  PointerEvent event;
};

// A key or window event, with what the handlers read of it.
struct WindowInput {
  int64_t frame = 0;
  uint32_t type = 0;    // SDL event type
  uint32_t window = 0;  // window event id (SDL_WINDOWEVENT)
  int32_t key = 0;      // keycode
  int32_t scancode = 0;
  uint32_t mod = 0;
  bool repeat = false;
};

struct SessionTape {
  SessionHeader header;
  std::vector<ClockReading> clock;
  std::vector<AddressReading> addresses;
  std::vector<SentRequest> sent;
  std::vector<ReceivedReply> replies;
  std::vector<NativeCall> calls;
  std::vector<NativeAnswer> answers;
  std::vector<PointerInput> pointers;
  std::vector<WindowInput> windowEvents;
  std::map<int64_t, uint64_t> checksums;  // frame → game-state checksum
  std::map<int64_t, double> frameTimes;   // frames whose length was not the nominal step
  int64_t frames = 0;                     // the run's length (from the end line)
};

// Null with the reason ("FILE line N: …") when the file cannot be read, is malformed, or ends
// before its end line.
std::optional<SessionTape> ReadTape(const std::string& path, std::string& error);
std::optional<SessionTape> ParseTape(const std::string& text, const std::string& name,
                                     std::string& error);

// One line of the file for each kind of entry (no newline).
std::string HeaderLine(const SessionHeader& header);
std::string Line(const ClockReading& e);
std::string Line(const AddressReading& e);
std::string Line(const SentRequest& e);
std::string Line(const ReceivedReply& e);
std::string Line(const NativeCall& e);
std::string Line(const NativeAnswer& e);
std::string Line(const PointerInput& e);
std::string Line(const WindowInput& e);
std::string ChecksumLine(int64_t frame, uint64_t checksum);
std::string FrameTimeLine(int64_t frame, double seconds);
std::string EndLine(int64_t frames);

// The canonical text of native arguments, as NativeCall::args holds it.
std::string ArgsText(const NativeArgs& args);

// The process's time zone as a name TZ takes, and switching to one (replays).
std::string CurrentTimeZone();
void UseTimeZone(const std::string& name);

}  // namespace engine::session
