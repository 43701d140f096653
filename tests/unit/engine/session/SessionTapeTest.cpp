// Every kind of line reads back as it was written, bytes and numbers exactly; a file is refused
// with the number of its first bad line.
#include <gtest/gtest.h>

#include <string>

#include "engine/native/NativeListener.h"
#include "engine/session/SessionTape.h"

namespace session_test {
namespace {

using namespace engine::session;

// Stands in for a native callback. The name given to the base class is what ArgsText writes for
// its Ref(), as {"listener":"com.example.Listener"}.
class Listener : public engine::NativeListener {
 public:
  Listener() : NativeListener("com.example.Listener") {}
};

std::string File(const std::string& body, int64_t frames = 9) {
  SessionHeader h;
  h.build = "b1";
  // This is 2^64 - 59, so a reader that goes through a signed integer or a double would not give
  // it back.
  h.seed = 18446744073709551557ull;  // beyond 63 bits
  h.startClock = 1799000000123;
  h.timeZone = "Asia/Shanghai";
  h.app["backend"] = "http://127.0.0.1:1/";
  h.files["PlayerData.json"] = std::string("{\"Money\":5}");
  // A file with no content is still an entry: the key must read back with an empty optional, since
  // at() throws if the key is gone.
  h.files["Gone.json"] = std::nullopt;
  return HeaderLine(h) + "\n" + body + EndLine(frames) + "\n";
}

TEST(SessionTape, EveryLineReadsBackAsWritten) {
  Listener listener;
  // The length is given because the bytes contain a NUL; without it the string would end after
  // nine bytes. The line breaks inside must not split the tape's line, and 0x89 and 0xff are not
  // valid UTF-8 here.
  const std::string binary("\x89PNG\r\n\x1a\n\xff\x00\x01", 11);
  std::string body;
  body += Line(ClockReading{1, 1799000000456}) + "\n";
  body +=
      Line(AddressReading{1, engine::web::AddressFamily::IPv4, {"10.0.0.7", "192.168.1.2"}}) + "\n";
  body += Line(SentRequest{2, 1, engine::web::WebRequest::Method::Post, "http://h/p",
                           "{\"a\":\"中\"}"}) +
          "\n";
  body += Line(ReceivedReply{3, 1, {false, 200, binary, ""}}) + "\n";
  body += Line(ReceivedReply{3, 2, {true, 0, "", "Connection refused"}}) + "\n";
  body += Line(NativeCall{4, "Main", "RegisterListener", ArgsText({listener.Ref(), int32_t(-7)}),
                          std::string("desktop"), ""}) +
          "\n";
  body += Line(NativeAnswer{
              5, "com.example.Listener", "OnReceiveToken", {int32_t(0), std::string("ok")}}) +
          "\n";
  // 540.125 is exact in binary but 1337.3f is not, so the written text needs enough digits to lead
  // back to the same float.
  body +=
      Line(PointerInput{6, {engine::PointerEvent::Kind::Move, 7001, {540.125f, 1337.3f}}}) + "\n";
  body += Line(WindowInput{6, 768, 0, 1073741882, 58, 0, false}) + "\n";
  body += ChecksumLine(7, 0xfedcba9876543210ull) + "\n";
  // Compared with plain equality below, so the value must survive as a double; a pass through
  // float would change it.
  body += FrameTimeLine(8, 0.0712345678901234) + "\n";
  std::string error;
  const auto tape = ParseTape(File(body), "t", error);
  ASSERT_TRUE(tape) << error;
  EXPECT_EQ(tape->header.seed, 18446744073709551557ull);
  EXPECT_EQ(tape->header.files.at("PlayerData.json"), "{\"Money\":5}");
  EXPECT_FALSE(tape->header.files.at("Gone.json"));
  EXPECT_EQ(tape->clock.at(0).value, 1799000000456);
  EXPECT_EQ(tape->addresses.at(0).addresses.at(1), "192.168.1.2");
  EXPECT_EQ(tape->sent.at(0).body, "{\"a\":\"中\"}");
  EXPECT_EQ(tape->replies.at(0).reply.body, binary) << "bytes that are not text, exactly";
  EXPECT_TRUE(tape->replies.at(1).reply.failed);
  EXPECT_EQ(tape->replies.at(1).reply.error, "Connection refused");
  EXPECT_EQ(tape->calls.at(0).args, "[{\"listener\":\"com.example.Listener\"},-7]");
  EXPECT_EQ(std::get<std::string>(tape->calls.at(0).result), "desktop");
  EXPECT_EQ(std::get<int32_t>(tape->answers.at(0).args.at(0)), 0);
  EXPECT_EQ(tape->pointers.at(0).event.position.x, 540.125f);
  EXPECT_EQ(tape->pointers.at(0).event.position.y, 1337.3f) << "floats exactly";
  EXPECT_EQ(tape->windowEvents.at(0).key, 1073741882);
  EXPECT_EQ(tape->checksums.at(7), 0xfedcba9876543210ull);
  EXPECT_EQ(tape->frameTimes.at(8), 0.0712345678901234);
  EXPECT_EQ(tape->frames, 9);
}

TEST(SessionTape, AFileIsRefusedAtItsFirstBadLine) {
  const struct {
    std::string body;
    std::string reason;
  } cases[] = {
      {"{\"f\":1,\"t\":\"clock\"}\n", "t line 2: "},  // no value
      {"{\"f\":1,\"t\":\"pointer\",\"kind\":\"hop\",\"id\":1,\"x\":0,\"y\":0}\n",
       "t line 2: unknown pointer kind"},
      {"{\"f\":-1,\"t\":\"clock\",\"v\":1}\n", "t line 2: negative frame"},
      {"{\"f\":1,\"t\":\"dt\",\"v\":5.0}\n", "t line 2: frame time out of range"},
      {"{\"f\":1,\"t\":\"reply\",\"n\":1,\"status\":200,\"body\":{\"base64\":\"@@\"}}\n",
       "t line 2: bad base64"},
      {"{\"f\":12,\"t\":\"clock\",\"v\":1}\n", "t line 3: the end comes before the last entry"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseTape(File(c.body), "t", error)) << c.body;
    // rfind from position 0 can only match at the very start, so this checks a prefix and leaves
    // the rest of the message free.
    EXPECT_EQ(error.rfind(c.reason, 0), 0u) << c.body << " -> " << error;
  }
}

}  // namespace
}  // namespace session_test
