/*
 * Converts between a SessionTape and its text form. HeaderLine, the Line overloads and the other
 * line writers produce the text; ParseTape reads it back in file order, giving the first line to
 * ReadHeader and later ones to ReadEntry until the end line. The readers throw on bad content, and
 * ParseTape turns that into an error with the line number. Writers and readers share key names and
 * the Bytes and Value encodings, so a change on one side needs its match on the other. ArgsText
 * makes the text by which the replayer compares native arguments.
 */
#include "engine/session/SessionTape.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/files/Files.h"
#include "engine/json/Json.h"

namespace engine::session {
namespace {

using json::Json;

constexpr const char* kMagic = "redslice-session";
// A character's position is its six-bit value in both directions, so the order must not change.
constexpr const char* kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string ToBase64(const std::string& bytes) {
  std::string out;
  // Old bits may be shifted out at the top without harm: at most the lowest 12 are still waiting
  // to be written.
  uint32_t acc = 0;
  int bits = 0;
  for (unsigned char c : bytes) {
    acc = (acc << 8) | c;
    bits += 8;
    while (bits >= 6) out += kAlphabet[(acc >> (bits -= 6)) & 63];
  }
  // Fills the last group with zero bits. A single byte 255 first gives index 63, '/', and leaves
  // two set bits; shifted left by 4 they make 48, 'w', and the padding completes "/w==".
  if (bits > 0) out += kAlphabet[(acc << (6 - bits)) & 63];
  while (out.size() % 4) out += '=';
  return out;
}

std::string FromBase64(const std::string& text) {
  std::string out;
  uint32_t acc = 0;
  int bits = 0;
  for (char c : text) {
    // Padding ends the data, and fewer than 8 leftover bits are dropped: "/w==" yields 12 bits, of
    // which the top 8 are the byte 255.
    if (c == '=') break;
    const char* at = std::strchr(kAlphabet, c);
    // strchr also finds the alphabet's terminating zero, so without the test of `c` a zero byte
    // would decode as 64.
    if (!at || !c) throw std::runtime_error("bad base64");
    acc = (acc << 6) | uint32_t(at - kAlphabet);
    if ((bits += 6) >= 8) out += char((acc >> (bits -= 8)) & 0xff);
  }
  return out;
}

// Bytes kept exactly: UTF-8 text as a string, anything else as {"base64": …}.
Json Bytes(const std::string& bytes) {
  Json text = bytes;
  // dump throws on a string that is not valid UTF-8, and here that serves as the test; its output
  // is not needed.
  try {
    (void)text.dump();
    return text;
  } catch (const nlohmann::json::exception&) {
    return Json{{"base64", ToBase64(bytes)}};
  }
}

std::string ReadBytes(const Json& j) {
  if (j.is_string()) return j.get<std::string>();
  return FromBase64(j.at("base64").get<std::string>());
}

Json Value(const NativeValue& v) {
  if (const auto* s = std::get_if<std::string>(&v)) return Bytes(*s);
  if (const auto* i = std::get_if<int32_t>(&v)) return *i;
  if (const auto* l = std::get_if<NativeListenerRef>(&v)) return Json{{"listener", l->Interface()}};
  // An empty value becomes null, which ReadValue turns back into an empty value.
  return nullptr;
}

NativeValue ReadValue(const Json& j) {
  if (j.is_null()) return {};
  if (j.is_number_integer()) return j.get<int32_t>();
  // A name alone cannot bring the listener object back, so it is refused as a call's result or an
  // answer's argument. Arguments of calls are not affected, since they stay text.
  if (j.is_object() && j.contains("listener"))
    throw std::runtime_error("a listener cannot be replayed as a value");
  // Throws for a boolean, a fraction or an object without "base64".
  return ReadBytes(j);
}

Json Stamped(int64_t frame, const char* type) {
  return Json{{"f", frame}, {"t", type}};
}

const char* MethodName(web::WebRequest::Method m) {
  return m == web::WebRequest::Method::Post ? "POST" : "GET";
}

const char* KindName(PointerEvent::Kind k) {
  switch (k) {
    case PointerEvent::Kind::Down:
      return "down";
    case PointerEvent::Kind::Move:
      return "move";
    case PointerEvent::Kind::Up:
      return "up";
  }
  // ReadKind does not accept this name, so such a line would be refused on reading.
  return "?";
}

PointerEvent::Kind ReadKind(const std::string& name) {
  if (name == "down") return PointerEvent::Kind::Down;
  if (name == "move") return PointerEvent::Kind::Move;
  if (name == "up") return PointerEvent::Kind::Up;
  throw std::runtime_error("unknown pointer kind \"" + name + "\"");
}

SessionHeader ReadHeader(const Json& j) {
  if (j.value("session", "") != kMagic) throw std::runtime_error("not a Redslice session file");
  // The version must be equal; older and newer files are both refused.
  if (j.at("version").get<int>() != SessionHeader::kVersion)
    throw std::runtime_error("version " + j.at("version").dump() + " is not readable here");
  SessionHeader h;
  h.build = j.at("build").get<std::string>();
  h.seed = j.at("seed").get<uint64_t>();
  h.startClock = j.at("startClock").get<int64_t>();
  h.timeZone = j.at("timeZone").get<std::string>();
  h.app = j.at("app").get<std::map<std::string, std::string>>();
  // Null means the file was absent, while an empty string means it existed and was empty.
  for (const auto& [name, content] : j.at("files").items())
    h.files[name] = content.is_null() ? std::nullopt : std::optional(ReadBytes(content));
  return h;
}

// One entry into the tape; throws (library or runtime errors) on a malformed line.
void ReadEntry(const Json& j, SessionTape& tape) {
  // Entries are appended in file order and ParseTape refuses a frame that goes back, which keeps
  // the lists sorted for the replayer's cursors.
  const std::string type = j.at("t").get<std::string>();
  const int64_t f = j.at("f").get<int64_t>();
  if (f < 0) throw std::runtime_error("negative frame");
  if (type == "clock") {
    tape.clock.push_back({f, j.at("v").get<int64_t>()});
  } else if (type == "addresses") {
    const std::string family = j.at("family").get<std::string>();
    if (family != "IPv4" && family != "IPv6") throw std::runtime_error("unknown family " + family);
    tape.addresses.push_back(
        {f, family == "IPv4" ? web::AddressFamily::IPv4 : web::AddressFamily::IPv6,
         j.at("v").get<std::vector<std::string>>()});
  } else if (type == "send") {
    const std::string method = j.at("method").get<std::string>();
    if (method != "GET" && method != "POST") throw std::runtime_error("unknown method " + method);
    tape.sent.push_back(
        {f, j.at("n").get<uint64_t>(),
         method == "POST" ? web::WebRequest::Method::Post : web::WebRequest::Method::Get,
         j.at("url").get<std::string>(), ReadBytes(j.at("body"))});
  } else if (type == "reply") {
    // The writer leaves out "failed" and "error" when they are false or empty, hence the defaults.
    web::WebReply r{j.value("failed", false), j.at("status").get<long>(), ReadBytes(j.at("body")),
                    j.value("error", "")};
    tape.replies.push_back({f, j.at("n").get<uint64_t>(), std::move(r)});
  } else if (type == "call") {
    // Dumping the parsed arguments again drops any spacing in the file, so the text can be
    // compared with what ArgsText makes.
    tape.calls.push_back({f, j.at("class").get<std::string>(), j.at("method").get<std::string>(),
                          j.at("args").dump(), ReadValue(j.at("result")), j.value("error", "")});
  } else if (type == "answer") {
    NativeAnswer a{f, j.at("listener").get<std::string>(), j.at("method").get<std::string>(), {}};
    for (const Json& arg : j.at("args")) a.args.push_back(ReadValue(arg));
    tape.answers.push_back(std::move(a));
  } else if (type == "pointer") {
    tape.pointers.push_back({f,
                             {ReadKind(j.at("kind").get<std::string>()),
                              j.at("id").get<int>(),
                              {j.at("x").get<float>(), j.at("y").get<float>()}}});
  } else if (type == "event") {
    tape.windowEvents.push_back({f, j.at("type").get<uint32_t>(), j.value("window", 0u),
                                 j.value("key", 0), j.value("scancode", 0), j.value("mod", 0u),
                                 j.value("repeat", false)});
  } else if (type == "sum") {
    // stoull throws when the text does not start with a hex number or the number is too large. A
    // second checksum for the same frame replaces the first.
    tape.checksums[f] = std::stoull(j.at("v").get<std::string>(), nullptr, 16);
  } else if (type == "dt") {
    const double dt = j.at("v").get<double>();
    // The range is tested in negated form so that a NaN would fail too.
    if (!(dt >= 0 && dt <= 1)) throw std::runtime_error("frame time out of range");
    tape.frameTimes[f] = dt;
  } else {
    throw std::runtime_error("unknown entry \"" + type + "\"");
  }
}

}  // namespace

std::optional<SessionTape> ParseTape(const std::string& text, const std::string& name,
                                     std::string& error) {
  SessionTape tape;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  // Starting at 0 also makes the end line's check refuse a negative frame count.
  int64_t lastFrame = 0;
  bool ended = false;
  auto fail = [&](const std::string& why) {
    error = name + " line " + std::to_string(number) + ": " + why;
    return std::nullopt;
  };
  while (std::getline(lines, line)) {
    ++number;
    if (ended) return fail("text after the end line");
    Json j;
    std::string parseError;
    if (!json::Parse(line, j, &parseError) || !j.is_object())
      return fail("not a JSON object" + (parseError.empty() ? "" : " (" + parseError + ")"));
    try {
      // The header must come first: even an end line in this place goes to ReadHeader and is
      // refused.
      if (number == 1) {
        tape.header = ReadHeader(j);
      } else if (j.value("t", "") == "end") {
        tape.frames = j.at("frames").get<int64_t>();
        if (tape.frames < lastFrame) return fail("the end comes before the last entry");
        ended = true;
      } else {
        ReadEntry(j, tape);
        const int64_t f = j.at("f").get<int64_t>();
        // Equal frames are allowed: 7, 7, 9 passes, but a 7 after the 9 fails.
        if (f < lastFrame) return fail("frame " + std::to_string(f) + " comes after a later one");
        lastFrame = f;
      }
    } catch (const std::exception& e) {
      return fail(e.what());
    }
  }
  if (number == 0) return fail("empty file");
  if (!ended) return fail("the file ends without its end line (cut short?)");
  // getline also returns a last line that has no newline, so the loop above cannot notice that it
  // is missing.
  if (!text.empty() && text.back() != '\n') return fail("the last line is cut short");
  return tape;
}

std::optional<SessionTape> ReadTape(const std::string& path, std::string& error) {
  std::optional<std::string> text = Files::ReadAll(path);
  if (!text) {
    error = "cannot read " + path;
    return std::nullopt;
  }
  return ParseTape(*text, path, error);
}

std::string HeaderLine(const SessionHeader& h) {
  Json files = Json::object();
  // An absent file is written as null, which keeps it apart from an empty one.
  for (const auto& [name, content] : h.files) files[name] = content ? Bytes(*content) : Json();
  Json j{{"session", kMagic},
         {"version", SessionHeader::kVersion},
         {"build", h.build},
         {"seed", h.seed},
         {"startClock", h.startClock},
         {"timeZone", h.timeZone},
         {"app", h.app},
         {"files", files}};
  // dump without an indent escapes line breaks inside strings, so an entry always stays on one
  // line, as ParseTape needs.
  return j.dump();
}

std::string Line(const ClockReading& e) {
  Json j = Stamped(e.frame, "clock");
  j["v"] = e.value;
  return j.dump();
}

std::string Line(const AddressReading& e) {
  Json j = Stamped(e.frame, "addresses");
  j["family"] = e.family == web::AddressFamily::IPv4 ? "IPv4" : "IPv6";
  j["v"] = e.addresses;
  return j.dump();
}

std::string Line(const SentRequest& e) {
  Json j = Stamped(e.frame, "send");
  j["n"] = e.number;
  j["method"] = MethodName(e.method);
  j["url"] = e.url;
  j["body"] = Bytes(e.body);
  return j.dump();
}

std::string Line(const ReceivedReply& e) {
  Json j = Stamped(e.frame, "reply");
  j["n"] = e.number;
  j["status"] = e.reply.status;
  if (e.reply.failed) j["failed"] = true;
  if (!e.reply.error.empty()) j["error"] = e.reply.error;
  j["body"] = Bytes(e.reply.body);
  return j.dump();
}

std::string Line(const NativeCall& e) {
  Json j = Stamped(e.frame, "call");
  j["class"] = e.className;
  j["method"] = e.method;
  // Parsed so that the file holds a real JSON array instead of a quoted string; it throws if the
  // text is not valid JSON.
  j["args"] = Json::parse(e.args);
  j["result"] = Value(e.result);
  if (!e.error.empty()) j["error"] = e.error;
  return j.dump();
}

std::string Line(const NativeAnswer& e) {
  Json j = Stamped(e.frame, "answer");
  j["listener"] = e.listener;
  j["method"] = e.method;
  // Set up front so that an answer without arguments is written as [] and not as null.
  j["args"] = Json::array();
  for (const NativeValue& v : e.args) j["args"].push_back(Value(v));
  return j.dump();
}

std::string Line(const PointerInput& e) {
  Json j = Stamped(e.frame, "pointer");
  j["kind"] = KindName(e.event.kind);
  j["id"] = e.event.id;
  j["x"] = e.event.position.x;
  j["y"] = e.event.position.y;
  return j.dump();
}

std::string Line(const WindowInput& e) {
  Json j = Stamped(e.frame, "event");
  j["type"] = e.type;
  if (e.window) j["window"] = e.window;
  // "mod" and "repeat" go along with a key or scancode only; without them ReadEntry fills in 0 and
  // false.
  if (e.key || e.scancode) {
    j["key"] = e.key;
    j["scancode"] = e.scancode;
    j["mod"] = e.mod;
    j["repeat"] = e.repeat;
  }
  return j.dump();
}

std::string ChecksumLine(int64_t frame, uint64_t checksum) {
  Json j = Stamped(frame, "sum");
  // Sixteen digits and the terminating zero. A checksum of 255 is written as "00000000000000ff".
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(checksum));
  j["v"] = hex;
  return j.dump();
}

std::string FrameTimeLine(int64_t frame, double seconds) {
  Json j = Stamped(frame, "dt");
  // ReadEntry accepts 0 to 1 second; a value outside that makes the whole file unreadable.
  j["v"] = seconds;
  return j.dump();
}

std::string EndLine(int64_t frames) {
  // Has no "f", so ParseTape must recognise it before ReadEntry asks for a frame.
  return Json{{"t", "end"}, {"frames", frames}}.dump();
}

std::string ArgsText(const NativeArgs& args) {
  // A string "abc", the number 5 and a listener Foo give ["abc",5,{"listener":"Foo"}]; no
  // arguments give []. Changing how Value writes them would make existing recordings diverge.
  Json j = Json::array();
  for (const NativeValue& v : args) j.push_back(Value(v));
  return j.dump();
}

std::string CurrentTimeZone() {
  // A TZ that is set but empty counts as unset.
  if (const char* tz = std::getenv("TZ"); tz && *tz) return tz;
  std::ifstream file("/etc/timezone");
  std::string name;
  // If the file cannot be opened, nothing is read and the name stays empty, which UseTimeZone
  // takes as "leave the zone alone".
  std::getline(file, name);
  return name;
}

void UseTimeZone(const std::string& name) {
  if (name.empty()) return;
  // Replaces a TZ already set, for the whole process; tzset then makes the C library take up the
  // new zone.
  setenv("TZ", name.c_str(), 1);
  tzset();
}

}  // namespace engine::session
