#pragma once
// What the backend serves to browsers, beside the game's protocol: the web build's page
// (--web-root DIR: its files by GET, with their MIME types, gzip-compressed where the build
// left a ".gz" beside a file and the browser accepts it) and, only when started with
// --web-attestation, a stand-in attestation endpoint that signs WeChat codes and risk tokens
// for that page (POST /web/attest), since no signing key may reach a page.
#include <optional>
#include <string>

#include "Clock.h"
#include "HttpTransport.h"
#include "RateLimiter.h"

namespace redslice::backend {

class WebFront {
 public:
  // `root` empty: no page is served. `key` empty: no attestation endpoint. `now` paces the
  // attestation limit.
  WebFront(std::string root, std::string key, Clock now = SystemNowMs);

  // The answer when the request is one of ours; nothing otherwise.
  std::optional<HttpResponse> Handle(const HttpRequest& request);

  static constexpr const char* kAttestPath = "/web/attest";
  // Attestation requests a client address may make in a burst, refilled evenly over a
  // minute: a page asks for one code or token per request the game sends (kept ready a few
  // ahead) and one per rewarded video, which the grant limits hold to 60 a minute.
  static constexpr int kAttestsPerAddressPerMinute = 120;

 private:
  HttpResponse File(const HttpRequest& request) const;
  HttpResponse Attest(const HttpRequest& request) const;

  std::string m_Root;
  std::string m_Key;
  Clock m_Now;
  RateLimiter m_Attests;
};

}  // namespace redslice::backend
