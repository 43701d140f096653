#include <emscripten.h>

#include <cctype>
#include <cstdlib>
#include <string>

#include "engine/web/Address.h"

namespace engine::web {
namespace {

// The page's own origin ("http://host:port"), as the browser reports it.
// clang-format off
EM_JS(char*, redslice_page_origin, (), {
  return allocateUTF8(typeof location === "undefined" ? "" : location.origin);
});
// clang-format on

std::string PageOrigin() {
  char* origin = redslice_page_origin();
  std::string text = origin ? origin : "";
  free(origin);
  return text;
}

struct Parts {
  std::string scheme, host, origin;
};

// scheme "://" authority [path]; the authority's host without user info or port.
bool Split(const std::string& url, Parts& parts) {
  const size_t colon = url.find("://");
  if (colon == std::string::npos || colon == 0) return false;
  parts.scheme = url.substr(0, colon);
  for (char& c : parts.scheme) c = char(std::tolower(static_cast<unsigned char>(c)));
  const size_t start = colon + 3;
  const size_t end = url.find_first_of("/?#", start);
  std::string authority = url.substr(start, end == std::string::npos ? end : end - start);
  if (const size_t at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
  if (authority.empty()) return false;
  parts.origin = parts.scheme + "://" + authority;
  const size_t port = authority.front() == '[' ? authority.find("]:") : authority.rfind(':');
  parts.host = port == std::string::npos ? authority
                                         : authority.substr(0, port + (authority.front() == '['));
  return !parts.host.empty();
}

bool Refuse(std::string* why, std::string reason) {
  if (why) *why = std::move(reason);
  return false;
}

}  // namespace

// In a page, plain http is also allowed back to the page's own origin: the page itself came
// over that connection, so talking to it exposes nothing new (and no other origin answers a
// page without CORS anyway).
bool IsSecureOrLoopback(const std::string& url, std::string* why) {
  Parts parts;
  if (!Split(url, parts)) return Refuse(why, "not an absolute URL: \"" + url + "\"");
  if (parts.scheme == "https") return true;
  if (parts.scheme == "http" && (IsLoopbackHost(parts.host) || parts.origin == PageOrigin()))
    return true;
  if (parts.scheme == "http")
    return Refuse(why, "plain http is allowed only to this machine or this page's own server: \"" +
                           url + "\"");
  return Refuse(why, "only https (or http to this machine) is allowed: \"" + url + "\"");
}

}  // namespace engine::web
