/*
 * Runs web requests against a local HTTP server and checks what arrives on both sides, how faults
 * are reported and what a cancel leaves behind. A test registers its routes, starts the server,
 * sends, and steps frames until the request is done. Handlers run on the server's threads, so
 * values they capture are read only after the exchange has ended.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/routine/Routines.h"
#include "engine/scene/World.h"
#include "engine/web/WebRequest.h"
#include "tests/support/LocalServer.h"

using engine::web::WebRequest;
using web_test::LocalServer;

namespace {

// Sends and steps frames until the exchange ends.
void Exchange(testing_support::HeadlessApp& app, WebRequest& request) {
  // Returns void because ASSERT needs it. A timeout here leaves only this helper, so the caller's
  // own checks still run.
  request.Send();
  ASSERT_TRUE(web_test::StepUntil(app, [&] { return request.IsDone(); }));
}

}  // namespace

TEST(WebRequest, PostsARawUtf8BodyWithHeadersAndDownloadsTheReply) {
  testing_support::HeadlessApp app;
  LocalServer server;
  std::string body, type, custom;
  server.Http().Post("/echo", [&](const httplib::Request& req, httplib::Response& res) {
    body = req.body;
    type = req.get_header_value("Content-Type");
    custom = req.get_header_value("X-Test");
    res.set_content("{\"ok\":\"好\"}", "application/json");
  });
  server.Start();
  const std::string sent = "{\"nickName\":\"切水果的人\"}";
  auto request = WebRequest::Post(server.Url("echo"), sent);
  // Content-Type is set twice on purpose: the server must see only the second value.
  request.SetHeader("Content-Type", "text/plain")
      .SetHeader("Content-Type", "application/json")
      .SetHeader("X-Test", "1");
  Exchange(app, request);
  EXPECT_FALSE(request.Failed()) << request.Error();
  EXPECT_EQ(request.Status(), 200);
  EXPECT_EQ(body, sent) << "the body goes out byte for byte";
  EXPECT_EQ(type, "application/json") << "a later header value replaces the earlier one";
  EXPECT_EQ(custom, "1");
  EXPECT_EQ(request.Body(), "{\"ok\":\"好\"}");
  EXPECT_TRUE(request.Error().empty());
  // The request object is still alive here, so the count follows running exchanges and not
  // existing objects.
  EXPECT_EQ(WebRequest::InFlight(), 0u);
}

TEST(WebRequest, AwaitedFromARoutineResumesOnceTheExchangeEnds) {
  testing_support::HeadlessApp app;
  LocalServer server;
  server.Http().Get("/text", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("hello", "text/plain");
  });
  server.Start();
  auto& owner = engine::World::Get().CreateObject("owner").AddComponent<engine::Component>();
  std::string seen;
  // The URL is taken by value because a coroutine keeps its parameters in its own frame, where
  // they outlast the suspension. The captures live in the lambda object instead, so fetch and seen
  // must stay alive until the routine has resumed.
  auto fetch = [&](std::string url) -> engine::Routine {
    auto request = WebRequest::Get(std::move(url));
    request.Send();
    co_await request;
    seen = request.Body();
  };
  engine::Routines::Start(owner, fetch(server.Url("text")));
  EXPECT_TRUE(seen.empty()) << "the frame that sends never waits for the answer";
  ASSERT_TRUE(web_test::StepUntil(app, [&] { return !seen.empty(); }));
  EXPECT_EQ(seen, "hello");
}

// One row per way an exchange can end. Failed and status are independent: a 500 is a complete
// answer and so not a transport failure, while an oversized reply fails although its status 200
// had already arrived.
struct Fault {
  const char* name;
  const char* path;  // route of the test server; nullptr: nothing listens
  bool failed;       // transport failure (no complete answer)
  long status;
  // Matched as a fragment; "onnect" lacks its first letter so that either capitalisation fits.
  const char* errorPart;  // in Error()
  friend void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }
};

class WebRequestFaults : public ::testing::TestWithParam<Fault> {};

TEST_P(WebRequestFaults, EndWithAnErrorInsteadOfAHang) {
  const Fault& f = GetParam();
  testing_support::HeadlessApp app;
  LocalServer server;
  // The handler sleeps 1500 ms against a total limit of 400 ms, so the client gives up long before
  // the answer exists.
  server.Http().Get("/slow", [](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    res.set_content("late", "text/plain");
  });
  server.Http().Get("/500", [](const httplib::Request&, httplib::Response& res) {
    res.status = 500;
    res.set_content("{\"mid\":1}", "application/json");
  });
  server.Http().Get("/empty",
                    [](const httplib::Request&, httplib::Response& res) { res.status = 200; });
  // This reply announces its length of 4096 bytes up front, twice the limit of 2048.
  server.Http().Get("/huge", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(4096, 'x'), "text/plain");
  });
  server.Http().Get("/chunked", [](const httplib::Request&, httplib::Response& res) {
    // Eight blocks of 1024 bytes make 8192 with no length announced, so the limit can only be
    // applied while counting the bytes that arrive.
    res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
      std::string block(1024, 'y');
      for (int i = 0; i < 8; ++i) sink.write(block.data(), block.size());
      sink.done();
      return true;
    });
  });
  server.Start();
  std::string url = f.path ? server.Url(f.path)
                           : "http://127.0.0.1:" + std::to_string(web_test::UnusedPort()) + "/";
  auto request = WebRequest::Get(url);
  // The total limit is shorter than the connect limit and therefore the one that ends the slow
  // case.
  request.SetLimits({.connectTimeoutMs = 1000, .totalTimeoutMs = 400, .maxBodyBytes = 2048});
  Exchange(app, request);
  EXPECT_EQ(request.Failed(), f.failed) << request.Error();
  EXPECT_EQ(request.Status(), f.status);
  EXPECT_NE(request.Error().find(f.errorPart), std::string::npos) << request.Error();
}

INSTANTIATE_TEST_SUITE_P(
    All, WebRequestFaults,
    ::testing::Values(Fault{"Refused", nullptr, true, 0, "onnect"},
                      Fault{"Silent", "slow", true, 0, "timed out"},
                      Fault{"Status500", "500", false, 500, "HTTP/1.1 500 Internal Server Error"},
                      Fault{"EmptyBody", "empty", false, 200, ""},
                      Fault{"HugeBody", "huge", true, 200, "reply larger than 2048 bytes"},
                      Fault{"HugeChunked", "chunked", true, 200, "reply larger than 2048 bytes"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(WebRequest, DestroyingARequestInFlightCancelsIt) {
  testing_support::HeadlessApp app;
  LocalServer server;
  server.Http().Get("/slow", [](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    res.set_content("late", "text/plain");
  });
  server.Start();
  {
    auto request = WebRequest::Get(server.Url("slow"));
    request.Send();
    // Two frames get the exchange going, while the handler's 300 ms keep it from finishing before
    // the checks below.
    app.Frames(2);
    EXPECT_FALSE(request.IsDone());
    EXPECT_EQ(WebRequest::InFlight(), 1u);
  }
  // No frame is stepped after the scope ends: the destructor itself must take the request out of
  // the count.
  EXPECT_EQ(WebRequest::InFlight(), 0u);
  auto next = WebRequest::Get(server.Url("slow"));
  Exchange(app, next);
  EXPECT_EQ(next.Body(), "late") << "the shared transfer machinery goes on after a cancel";
}

TEST(WebRequest, OnlyHttpAndHttpsAreSpoken) {
  testing_support::HeadlessApp app;
  // A refused scheme must still end through IsDone, or the helper would time out. The empty body
  // shows that no local file was read.
  auto request = WebRequest::Get("file:///etc/hostname");
  Exchange(app, request);
  EXPECT_TRUE(request.Failed());
  EXPECT_TRUE(request.Body().empty());
}
