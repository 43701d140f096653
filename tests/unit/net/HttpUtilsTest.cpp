/*
 * Sends HttpUtils requests to a server run by the test itself and checks which callback each one
 * ends in. Post turns a status 500 into an error, Get hands even a 404 to its completed callback,
 * and GetTexture yields either a picture or an error text. Each test registers its routes, starts
 * the server, issues its requests and steps the headless app until the callbacks have changed its
 * local variables. The callbacks hold those locals by reference, so the locals must outlive the
 * stepping.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <optional>
#include <string>
#include <vector>

#include "net/HttpUtils.h"
#include "tests/support/LocalServer.h"

namespace {

// Counts rather than flags, so a callback that runs twice, or both callbacks running for one
// request, shows up in the checks.
struct Outcome {
  int completed = 0;
  int errors = 0;
  std::string error;
  std::string body;
};

std::string SmallBmp() {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 3, 32, SDL_PIXELFORMAT_RGBA32);
  std::vector<char> buffer(1024);
  SDL_RWops* out = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
  // The last argument 0 keeps the stream open after saving. Its position is then the length of the
  // file, which is read before the close. The 4 x 3 pixels at 4 bytes take 48 bytes, so with the
  // headers the picture fits well inside the 1024 byte buffer.
  SDL_SaveBMP_RW(s, out, 0);
  auto size = static_cast<size_t>(SDL_RWtell(out));
  SDL_RWclose(out);
  SDL_FreeSurface(s);
  return std::string(buffer.data(), size);
}

}  // namespace

TEST(HttpUtils, PostSendsUtf8JsonAndReportsStatus500OnlyAsAnError) {
  testing_support::HeadlessApp app;
  testing_support::LogCapture log;
  web_test::LocalServer server;
  std::string received, type;
  server.Http().Post("/ok", [&](const httplib::Request& req, httplib::Response& res) {
    received = req.body;
    type = req.get_header_value("Content-Type");
    res.set_content("{\"mid\":1}", "application/json");
  });
  server.Http().Post("/fail",
                     [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
  server.Start();
  Outcome ok, fail;
  auto track = [](Outcome& o) {
    return std::pair<HttpUtils::RequestHandle, HttpUtils::ErrorHandle>{
        [&o](engine::web::WebRequest& r) { ++o.completed, o.body = r.Body(); },
        [&o](const std::string& e) { ++o.errors, o.error = e; }};
  };
  auto [okDone, okError] = track(ok);
  auto [failDone, failError] = track(fail);
  HttpUtils::Post(server.Url("ok"), "{\"nickName\":\"西瓜\"}", okDone, okError);
  HttpUtils::Post(server.Url("fail"), "{}", failDone, failError);
  // The sum reaches 2 when the good request has completed and the bad one has failed; the handler
  // has filled received and type by then.
  ASSERT_TRUE(web_test::StepUntil(app, [&] { return ok.completed + fail.errors == 2; }));
  // Extra steps give a second, unwanted callback time to arrive before the counts are compared.
  web_test::StepFor(app, 0.05);
  EXPECT_EQ(received, "{\"nickName\":\"西瓜\"}");
  EXPECT_EQ(type, "application/json");
  EXPECT_EQ(ok.errors, 0);
  EXPECT_EQ(ok.body, "{\"mid\":1}");
  EXPECT_EQ(fail.completed, 0);
  EXPECT_EQ(fail.errors, 1);
  EXPECT_EQ(fail.error, "HTTP/1.1 500 Internal Server Error");
  EXPECT_TRUE(
      log.Contains(engine::LogLevel::Error, "HttpUtils Error:HTTP/1.1 500 Internal Server Error"));
}

TEST(HttpUtils, GetAlwaysCompletesAndReportsProgressMeanwhile) {
  testing_support::HeadlessApp app;
  web_test::LocalServer server;
  server.Http().Get("/slow", [](const httplib::Request&, httplib::Response& res) {
    // Holding the reply back for 100 ms leaves the request pending over some steps, so the
    // progress callback has a chance to run.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    res.status = 404;
  });
  server.Start();
  int progress = 0;
  std::optional<long> status;
  HttpUtils::Get(
      server.Url("slow"), [&](engine::web::WebRequest& r) { status = r.Status(); },
      [&](engine::web::WebRequest&) { ++progress; });
  ASSERT_TRUE(web_test::StepUntil(app, [&] { return status.has_value(); }));
  EXPECT_EQ(*status, 404) << "a GET reports even an error status through completed";
  EXPECT_GT(progress, 0);
}

TEST(HttpUtils, GetTextureDecodesPicturesAndReportsTheRestAsErrors) {
  testing_support::HeadlessApp app;
  web_test::LocalServer server;
  std::string bmp = SmallBmp();
  server.Http().Get("/avatar.bmp", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(bmp, "image/bmp");
  });
  server.Http().Get("/text", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("hello", "text/plain");
  });
  server.Start();
  // A width of 0 means no picture yet, 4 is the width SmallBmp draws, and -1 would mean that the
  // plain text was taken for a picture.
  int width = 0, errors = 0;
  std::string error;
  HttpUtils::GetTexture(
      server.Url("avatar.bmp"), [&](engine::web::Picture p) { width = p.Width(); },
      [&](const std::string&) { ++errors; });
  HttpUtils::GetTexture(
      server.Url("text"), [&](engine::web::Picture) { width = -1; },
      [&](const std::string& e) { ++errors, error = e; });
  ASSERT_TRUE(web_test::StepUntil(app, [&] { return width != 0 && errors == 1; }));
  EXPECT_EQ(width, 4);
  EXPECT_NE(error.find("not a picture"), std::string::npos);
}

// The avatar's address comes from the backend: plain http elsewhere than this machine is
// refused without a request, and a body past the picture cap ends the download.
TEST(HttpUtils, GetTextureKeepsTheTransportRuleAndTheSizeCap) {
  testing_support::HeadlessApp app;
  web_test::LocalServer server;
  server.Http().Get("/huge", [](const httplib::Request&, httplib::Response& res) {
    // 4 << 20 is 4194304, so the body has 4198400 bytes.
    res.set_content(std::string((size_t{4} << 20) + 4096, 'x'), "image/png");
  });
  server.Start();
  std::vector<std::string> errors;
  auto failed = [&](const std::string& e) { errors.push_back(e); };
  HttpUtils::GetTexture(
      "http://example.com/head.png", [](engine::web::Picture) {}, failed);
  // Checked before any stepping, so the refusal has to happen inside the GetTexture call. It also
  // fixes the order: errors[0] is the refused address and errors[1] the oversized body.
  EXPECT_EQ(errors.size(), 1u) << "refused at once";
  HttpUtils::GetTexture(
      server.Url("huge"), [](engine::web::Picture) {}, failed);
  ASSERT_TRUE(web_test::StepUntil(app, [&] { return errors.size() == 2; }));
  EXPECT_NE(errors[0].find("picture address refused"), std::string::npos) << errors[0];
  // The body of x characters is no picture either, so an error alone would prove little. The
  // decoder's message must be absent.
  EXPECT_EQ(errors[1].find("not a picture"), std::string::npos) << "stopped before decoding";
}
