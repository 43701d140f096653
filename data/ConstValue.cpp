/*
 * Checks an address before it replaces a setting, and supplies the hash behind the HashID
 * constants. Both setters go through SetAddress, which leaves the old value in place on refusal.
 */
#include "data/ConstValue.h"

#include "engine/anim/AnimatorController.h"
#include "engine/log/Log.h"

namespace {

bool IsHttpAddress(const std::string& url) {
  for (std::string_view scheme : {"http://", "https://"})
    if (url.size() > scheme.size() && url.compare(0, scheme.size(), scheme) == 0) return true;
  return false;
}

bool SetAddress(std::string& setting, std::string url, const char* what) {
  if (!IsHttpAddress(url)) {
    engine::Log::Error("{}: \"{}\" is not an http(s) address; keeping {}", what, url, setting);
    return false;
  }
  setting = std::move(url);
  return true;
}

}  // namespace

bool ConstValue::SetHostHttpServer(std::string url) {
  if (!url.empty() && url.back() != '/') url += '/';
  return SetAddress(Host_Http_Server, std::move(url), "backend address");
}

bool ConstValue::SetHostRequestIPAddress(std::string url) {
  return SetAddress(Host_Request_IPAddress, std::move(url), "IP lookup address");
}

int ConstValue::HashID::StringToHash(std::string_view text) {
  return engine::AnimatorController::Hash(text);
}
