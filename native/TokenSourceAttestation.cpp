#include <emscripten.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/web/WebRequest.h"
#include "native/TokenSource.h"

// The browser's codes and tokens: the page asks its own server's attestation endpoint
// ("web/attest", which the reference backend offers only when started with
// --web-attestation), so the signing key stays on the server. The server sets the time and
// the nonce itself; the page names its device and, for risk tokens, the rewarded video it
// completed. Without the endpoint the page says so plainly instead of waiting.
namespace desktop {
namespace {

namespace tokens = redslice::tokens;
using engine::json::Json;

constexpr const char* kAttestPath = "/web/attest";

// clang-format off
EM_JS(char*, redslice_page_origin_for_attest, (), {
  return allocateUTF8(location.origin);
});

EM_JS(void, redslice_show_page_notice, (const char* text), {
  if (typeof document === "undefined") return;
  let notice = document.getElementById("redslice-notice");
  if (!notice) {
    notice = document.createElement("div");
    notice.id = "redslice-notice";
    notice.setAttribute("role", "alert");
    document.body.appendChild(notice);
  }
  notice.textContent = UTF8ToString(text);
  notice.hidden = false;
});
// clang-format on

std::string AttestUrl() {
  char* origin = redslice_page_origin_for_attest();
  std::string url = std::string(origin ? origin : "") + kAttestPath;
  free(origin);
  return url;
}

std::string Body(const tokens::SignedToken& token) {
  Json body = Json::object();
  body["kind"] = token.kind == tokens::TokenKind::WeChatCode ? "wechat" : "risk";
  body["device"] = token.device;
  if (token.view) body["adView"] = {{"unit", token.view->unit}, {"view", token.view->view}};
  return engine::json::Dump(body);
}

// The signed text of a reply {"token": "..."}; "" with `why` set otherwise.
std::string TokenOf(engine::web::WebRequest& request, std::string& why) {
  if (request.Failed()) {
    why = request.Error();
    return {};
  }
  if (request.Status() == 404) {
    why = "the page's server does not sign codes for browsers (start it with --web-attestation)";
    return {};
  }
  Json reply;
  if (request.Status() != 200 || !engine::json::Parse(request.Body(), reply) ||
      !reply.is_object() || !reply["token"].is_string()) {
    why = "the attestation endpoint refused (" + request.Error() + ")";
    return {};
  }
  return reply["token"].get<std::string>();
}

// Header tokens kept ready: one goes with every request, and a request cannot wait for one.
// Each is good for 10 minutes at the backend; one older than kStockAgeMs is dropped unused.
constexpr std::size_t kStock = 6;
constexpr int64_t kStockAgeMs = 5 * 60 * 1000;
constexpr int64_t kRetryMs = 5000;

int64_t NowMs() {
  return int64_t(emscripten_get_now());
}

class AttestationSource final : public TokenSource {
 public:
  void Expect(const tokens::SignedToken& token) override {
    sample_ = token;
    sample_.view.reset();
    expected_ = true;
    Refill();
  }

  std::string IssueNow(const tokens::SignedToken& token) override {
    if (!expected_) Expect(token);
    const int64_t now = NowMs();
    std::erase_if(stock_, [now](const Kept& k) { return now - k.at > kStockAgeMs; });
    std::string text;
    if (!stock_.empty()) {
      text = std::move(stock_.front().text);
      stock_.erase(stock_.begin());
    } else {
      engine::Log::Warning("web native: no header token ready yet; this request goes without");
    }
    Refill();
    return text;
  }

  void Issue(const tokens::SignedToken& token, Done done) override {
    auto request = engine::web::WebRequest::Post(AttestUrl(), Body(token));
    request.SetHeader("Content-Type", "application/json");
    request.Send();
    pending_.push_back({std::move(request), std::move(done)});
  }

  void Poll() override {
    Refill();
    // Answers may issue more requests: take the finished ones out before calling back.
    std::vector<Pending> finished;
    for (auto it = pending_.begin(); it != pending_.end();) {
      if (it->request.IsDone()) {
        finished.push_back(std::move(*it));
        it = pending_.erase(it);
      } else {
        ++it;
      }
    }
    for (Pending& p : finished) {
      std::string why;
      std::string text = TokenOf(p.request, why);
      if (text.empty()) Refused(why);
      p.done(std::move(text));
    }
  }

 private:
  struct Pending {
    engine::web::WebRequest request;
    Done done;
  };
  struct Kept {
    std::string text;
    int64_t at = 0;
  };

  // Tops the stock up; after a refusal it waits kRetryMs before asking again.
  void Refill() {
    const int64_t now = NowMs();
    if (!expected_ || now < retryAt_) return;
    while (stock_.size() + stocking_ < kStock) {
      ++stocking_;
      Issue(sample_, [this](std::string text) {
        --stocking_;
        if (text.empty()) {
          retryAt_ = NowMs() + kRetryMs;
          return;
        }
        stock_.push_back({std::move(text), NowMs()});
      });
    }
  }

  static void Refused(const std::string& why) {
    engine::Log::Error("web native: no code or token from the page's server: {}", why);
    const std::string notice = "无法登录：本页的服务器没有为网页签发登录凭证。\n" + why;
    redslice_show_page_notice(notice.c_str());
  }

  std::vector<Pending> pending_;
  std::vector<Kept> stock_;
  std::size_t stocking_ = 0;
  tokens::SignedToken sample_;
  bool expected_ = false;
  int64_t retryAt_ = 0;
};

}  // namespace

std::unique_ptr<TokenSource> TokenSource::Make() {
  return std::make_unique<AttestationSource>();
}

// The browser's getentropy reads crypto.getRandomValues.
std::string RandomHex(std::size_t bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::vector<unsigned char> raw(bytes);
  for (std::size_t at = 0; at < bytes; at += 256) {
    if (getentropy(raw.data() + at, std::min<std::size_t>(256, bytes - at)) != 0)
      throw std::runtime_error("no entropy from the browser");
  }
  std::string hex;
  for (unsigned char b : raw) {
    hex += kDigits[b >> 4];
    hex += kDigits[b & 15];
  }
  return hex;
}

}  // namespace desktop
