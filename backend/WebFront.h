#pragma once
// What the backend serves to browsers, beside the game's protocol: the web build's page
// (--web-root DIR: its files by GET, with their MIME types, gzip-compressed where the build
// left a ".gz" beside a file and the browser accepts it) and, only when started with
// --web-attestation, a stand-in attestation endpoint that signs WeChat codes and risk tokens
// for that page (POST /web/attest), since no signing key may reach a page.
#include <optional>
#include <string>

#include "HttpTransport.h"

namespace redslice::backend {

class WebFront {
 public:
  // `root` empty: no page is served. `key` empty: no attestation endpoint.
  WebFront(std::string root, std::string key);

  // The answer when the request is one of ours; nothing otherwise.
  std::optional<HttpResponse> Handle(const HttpRequest& request) const;

  static constexpr const char* kAttestPath = "/web/attest";

 private:
  HttpResponse File(const HttpRequest& request) const;
  HttpResponse Attest(const HttpRequest& request) const;

  std::string m_Root;
  std::string m_Key;
};

}  // namespace redslice::backend
