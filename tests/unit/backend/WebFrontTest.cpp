// The web build's front: the page's files from --web-root and the stand-in attestation.
#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "SignedToken.h"
#include "WebFront.h"

namespace redslice::backend::test {
namespace {

namespace fs = std::filesystem;
namespace tokens = redslice::tokens;

// The fronts that sign get this key and tokens::Verify checks with it, so a token that verifies
// was signed with the key handed in.
const std::string kKey(64, 'a');
// A well-formed device id of 32 lowercase hex digits; the attestation test uses it as the view id
// too.
const std::string kDevice = "0123456789abcdef0123456789abcdef";

// Gives each test a small page folder on disk and builders for requests. Requests go straight to
// WebFront::Handle, so no socket or running server is involved.
class WebFrontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's folder; the
    // removal below clears what an earlier run with the same id may have left.
    m_Root = fs::temp_directory_path() / ("redslice-webfront-" + std::to_string(::getpid()));
    fs::remove_all(m_Root);
    fs::create_directories(m_Root / "sub");
    Write("redslice.html", "<html>page</html>");
    Write("redslice.wasm", "wasm bytes");
    Write("sub/file.js", "plain js");
    Write("sub/file.js.gz", "packed js");  // written after the file: newer
    Write(".hidden", "secret");
  }
  void TearDown() override { fs::remove_all(m_Root); }
  // The stream does not create folders, so "sub" has to exist before a file is written into it.
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(m_Root / name, std::ios::binary) << text;
  }
  static HttpRequest Request(std::string method, std::string path, std::string body = {}) {
    HttpRequest r;
    r.method = std::move(method);
    r.path = std::move(path);
    r.body = std::move(body);
    r.address = "127.0.0.1";
    return r;
  }
  static HttpRequest Get(std::string path, bool gzip = false) {
    HttpRequest r = Request("GET", std::move(path));
    if (gzip) r.headers.emplace_back("accept-encoding", "gzip, deflate");
    return r;
  }
  // The host header is fixed and matches the default origin; passing another origin makes the
  // request look like one from a foreign page.
  static HttpRequest Attest(std::string body, std::string origin = "http://127.0.0.1:8787") {
    HttpRequest r = Request("POST", WebFront::kAttestPath, std::move(body));
    r.headers = {{"host", "127.0.0.1:8787"}, {"origin", std::move(origin)}};
    return r;
  }
  // Names are compared with their exact case, and a header that is absent reads as an empty
  // string.
  static std::string HeaderOf(const HttpResponse& reply, const std::string& name) {
    for (const auto& [n, v] : reply.headers)
      if (n == name) return v;
    return {};
  }
  fs::path m_Root;
};

TEST_F(WebFrontTest, ServesThePageFilesWithTheirTypesAndNothingOutsideTheRoot) {
  WebFront front(m_Root.string(), "");
  struct Case {
    const char* path;
    int status;
    const char* type;
    const char* body;
  };
  // "/sub/../redslice.html" would resolve to a file that exists inside the root and still gets
  // 404, so ".." is refused rather than resolved. The hidden file and the folder "sub" exist as
  // well and are not served.
  const Case cases[] = {
      {"/", 200, "text/html; charset=utf-8", "<html>page</html>"},
      {"/redslice.wasm", 200, "application/wasm", "wasm bytes"},
      {"/sub/file.js", 200, "application/javascript; charset=utf-8", "plain js"},
      {"/missing.data", 404, nullptr, nullptr},
      {"/../redslice.html", 404, nullptr, nullptr},
      {"/sub/../redslice.html", 404, nullptr, nullptr},
      {"/.hidden", 404, nullptr, nullptr},
      {"/sub", 404, nullptr, nullptr},
      {"/red slice.html", 404, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::optional<HttpResponse> reply = front.Handle(Get(c.path));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, c.status);
    // The 404 rows leave type and body null, which means unchecked; a null pointer must not reach
    // the text comparison.
    if (c.type) {
      EXPECT_EQ(reply->contentType, c.type);
    }
    if (c.body) {
      EXPECT_EQ(reply->body, c.body);
    }
  }
  // An empty result means the front leaves the request to others, unlike the 404 reply it gives
  // for a missing page file.
  EXPECT_FALSE(front.Handle(Request("POST", "/"))) << "a POST is the protocol's";
  EXPECT_FALSE(front.Handle(Attest("{}"))) << "no attestation unless asked for";
}

TEST_F(WebFrontTest, SendsTheBuildsGzipTwinOnlyToBrowsersThatAcceptIt) {
  WebFront front(m_Root.string(), "");
  const HttpResponse packed = *front.Handle(Get("/sub/file.js", true));
  EXPECT_EQ(packed.body, "packed js");
  EXPECT_EQ(HeaderOf(packed, "Content-Encoding"), "gzip");
  const HttpResponse plain = *front.Handle(Get("/sub/file.js", false));
  EXPECT_EQ(plain.body, "plain js");
  EXPECT_EQ(HeaderOf(plain, "Content-Encoding"), "");
  // A twin older than its file is stale: the file goes as it is.
  fs::last_write_time(m_Root / "sub/file.js.gz",
                      fs::last_write_time(m_Root / "sub/file.js") - std::chrono::hours(1));
  // The same front sent the packed twin for this very request before, so the file times are
  // compared on each request and not once at construction.
  EXPECT_EQ(front.Handle(Get("/sub/file.js", true))->body, "plain js");
}

TEST_F(WebFrontTest, AttestationSignsForThePagesOwnOriginWithAFreshNonce) {
  WebFront front("", kKey);
  const std::string body = R"({"kind": "risk", "device": ")" + kDevice +
                           R"(", "adView": {"unit": "unit-1", "view": ")" + kDevice + "\"}}";
  // Both requests carry the same body, so a nonce derived from the content alone would repeat and
  // fail the last check.
  const HttpResponse first = *front.Handle(Attest(body));
  const HttpResponse second = *front.Handle(Attest(body));
  ASSERT_EQ(first.status, 200) << first.body;
  const auto text = nlohmann::json::parse(first.body).at("token").get<std::string>();
  const std::optional<tokens::SignedToken> token = tokens::Verify(text, kKey);
  ASSERT_TRUE(token) << "signed with the backend's key";
  EXPECT_EQ(token->kind, tokens::TokenKind::Risk);
  EXPECT_EQ(token->device, kDevice);
  ASSERT_TRUE(token->view);
  EXPECT_EQ(token->view->unit, "unit-1");
  EXPECT_NE(tokens::Verify(nlohmann::json::parse(second.body).at("token").get<std::string>(), kKey)
                ->nonce,
            token->nonce)
      << "every token its own nonce, so each is used once";
}

TEST_F(WebFrontTest, AttestationRefusesOtherOriginsAndBadRequests) {
  WebFront front("", kKey);
  const std::string good = R"({"kind": "wechat", "device": ")" + kDevice + "\"}";
  struct Case {
    HttpRequest request;
    int status;
  };
  // A copy of the good request with only the method changed, so the 405 can come from nothing
  // else.
  HttpRequest get = Attest(good);
  get.method = "GET";
  // The last row sends the unchanged good request and gets 200, which shows that the rows above
  // fail for their own defect. All rows share one client address, so the per-address limit must
  // leave room for nine requests.
  const Case cases[] = {
      {Attest(good, "http://evil.example"), 403},
      {Attest(good, ""), 403},
      {Attest("not json"), 400},
      {Attest(R"({"kind": "other", "device": ")" + kDevice + "\"}"), 400},
      {Attest(R"({"kind": "wechat", "device": "ABC"})"), 400},
      {Attest(R"({"kind": "risk", "device": ")" + kDevice + R"(", "adView": 5})"), 400},
      {Attest(R"({"kind": "risk", "device": ")" + kDevice +
              R"(", "adView": {"unit": "", "view": "x"}})"),
       400},
      {get, 405},
      {Attest(good), 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request.body + " from " + c.request.Header("origin"));
    EXPECT_EQ(front.Handle(c.request)->status, c.status);
  }
}

TEST_F(WebFrontTest, AttestationIsLimitedPerClientAddressAndRefillsOverAMinute) {
  std::int64_t now = 1'000'000;
  // The clock reads now by reference, so adding to now moves the front's time without sleeping.
  // The variable is declared first because it must outlive the front.
  WebFront front("", kKey, [&now] { return now; });
  const std::string good = R"({"kind": "risk", "device": ")" + kDevice + "\"}";
  const auto from = [&](const std::string& address, const std::string& body) {
    HttpRequest request = Attest(body);
    request.address = address;
    return front.Handle(request)->status;
  };
  // A burst up to the limit is served, bad requests using it up as good ones do.
  for (int i = 1; i < WebFront::kAttestsPerAddressPerMinute; ++i) {
    // Odd requests are good and even ones malformed. The loop stops one short of the limit, so the
    // request after it is the last one served.
    ASSERT_EQ(from("10.0.0.1", i % 2 ? good : "not json"), i % 2 ? 200 : 400) << "request " << i;
  }
  EXPECT_EQ(from("10.0.0.1", good), 200);
  // Built by hand because the reply's body is needed too, and the helper returns only the status.
  HttpRequest over = Attest(good);
  over.address = "10.0.0.1";
  const HttpResponse refused = *front.Handle(over);
  EXPECT_EQ(refused.status, 429) << "past the limit: refused before any signing";
  EXPECT_TRUE(nlohmann::json::parse(refused.body).contains("error")) << refused.body;
  // Each advance adds to the one before, so the requests fall at 0, 100, 600, 600 and 60'600 ms.
  // With an even refill, 100 ms give a 600th of the limit and 600 ms a 100th: a limit of 120 would
  // yield 0.2 and then 1.2 requests. Changing the limit may mean changing these waits.
  const struct {
    std::int64_t advanceMs;
    const char* address;
    int status;
  } steps[] = {
      {0, "10.0.0.2", 200},    // another client has its own
      {100, "10.0.0.1", 429},  // a tenth of a second refills less than one request
      {500, "10.0.0.1", 200},  // half a second on, one more
      {0, "10.0.0.1", 429},   {60'000, "10.0.0.1", 200},  // after a minute the whole burst again
  };
  for (const auto& step : steps) {
    now += step.advanceMs;
    SCOPED_TRACE(std::string(step.address) + " at +" + std::to_string(now - 1'000'000) + " ms");
    EXPECT_EQ(from(step.address, good), step.status);
  }
}

}  // namespace
}  // namespace redslice::backend::test
