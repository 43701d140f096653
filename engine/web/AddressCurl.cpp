/*
 * Judges a URL by letting libcurl parse it, then checks the scheme and, for plain http, the host;
 * each refusal can tell the caller its reason.
 */
#include "engine/web/Address.h"

#include <curl/curl.h>

#include <memory>

namespace engine::web {

namespace {

struct UrlDeleter {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
struct TextDeleter {
  void operator()(char* text) const { curl_free(text); }
};
using Text = std::unique_ptr<char, TextDeleter>;

Text Part(CURLU* url, CURLUPart part) {
  char* out = nullptr;
  // A part the URL lacks comes back as null, so callers test the pointer before reading it.
  if (curl_url_get(url, part, &out, 0) != CURLUE_OK) return nullptr;
  return Text(out);
}

bool Refuse(std::string* why, std::string reason) {
  if (why) *why = std::move(reason);
  return false;
}

}  // namespace

bool IsSecureOrLoopback(const std::string& url, std::string* why) {
  std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
  // With no flags set, curl guesses no scheme: "example.org/x" is refused here.
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
    return Refuse(why, "not an absolute URL: \"" + url + "\"");
  Text scheme = Part(parsed.get(), CURLUPART_SCHEME);
  Text host = Part(parsed.get(), CURLUPART_HOST);
  std::string s = scheme ? scheme.get() : "";
  if (s == "https") return true;
  // curl keeps the brackets of an IPv6 host; IsLoopbackHost strips them.
  if (s == "http" && host && IsLoopbackHost(host.get())) return true;
  if (s == "http")
    return Refuse(why, "plain http is allowed only to this machine: \"" + url + "\"");
  return Refuse(why, "only https (or http to this machine) is allowed: \"" + url + "\"");
}

}  // namespace engine::web
