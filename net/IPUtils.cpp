/*
 * Finds the address to report for this device and asks a lookup endpoint for the public one.
 * RequestAddress parses the reply, stores a found address in IPAddress and passes it on; from then
 * on LocalAddress returns that instead of listing the interfaces.
 */
#include "net/IPUtils.h"

#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/web/Address.h"
#include "net/HttpUtils.h"
#include "net/LogMask.h"
#include "net/NetBridge.h"
#include "net/NetProtocol.h"

std::string IPUtils::LocalAddress(engine::web::AddressFamily addressType) {
  if (IPAddress) return *IPAddress;
  engine::Log::Info("IPUtils.LocalAddress Start");
  // The interface list rather than a DNS lookup of the own host name: the same addresses,
  // and nothing that can stall the frame.
  auto addresses = engine::web::InterfaceAddresses(addressType);
  if (!addresses.empty()) return addresses.front();
  engine::Log::Info("IPUtils.LocalAddress End");
  return "";
}

void IPUtils::RequestAddress(EventAction<std::string> completed) {
  const std::string& url = NetBridge::Host_Request_IPAddress();
  std::string why;
  if (!engine::web::IsSecureOrLoopback(url, &why)) {
    engine::Log::Error("IPUtils: address lookup refused: {}", why);
    completed("");
    return;
  }
  HttpUtils::Get(url, [completed](engine::web::WebRequest& request) {
    if (request.Failed() || request.Status() >= 400) {
      engine::Log::Info("{}", HttpUtils::ForLog(request.Body()));
      engine::Log::Error("IPUtils: address lookup failed: {}", request.Error());
      completed("");
      return;
    }
    // Parsed before logging, because the masking needs to know which text to hide.
    std::string cip = Internal_ParseReply(request.Body());
    engine::Log::Info("{}", HttpUtils::ForLog(Internal_MaskAddress(request.Body(), cip)));
    // Storing "" would make LocalAddress return it and skip the interface list.
    if (!cip.empty()) IPAddress = cip;
    completed(cip);
  });
}

// The reply names the player's public address, which no log line carries whole.
std::string IPUtils::Internal_MaskAddress(std::string text, const std::string& cip) {
  // find matches an empty string at every position, so the loop below must not run with one.
  if (cip.empty()) return text;
  const std::string masked = LogMask::Mask(cip);
  // The search resumes after the inserted mask, so replaced text is not scanned again.
  for (size_t at = text.find(cip); at != std::string::npos; at = text.find(cip, at + masked.size()))
    text.replace(at, cip.size(), masked);
  return text;
}

std::string IPUtils::Internal_ParseReply(std::string_view text) {
  size_t open = text.find('{');
  size_t close = text.rfind('}');
  engine::json::Json json;
  NetProtocol::IPAddress address;
  std::string error = "no JSON object";
  // Each step runs only if the one before it succeeded, and without a brace pair error keeps its
  // initial text. From a reply such as var r = {"cip": "x"}; the span from the first { to the last
  // } is parsed, which drops the script around it.
  bool read = open != std::string_view::npos && close != std::string_view::npos && close > open &&
              engine::json::Parse(text.substr(open, close - open + 1), json, &error) &&
              NetProtocol::Read(json, address, &error);
  if (read && address.cip.empty()) error = "no \"cip\"";
  if (!read || address.cip.empty()) {
    engine::Log::Error("IPUtils: unreadable address lookup reply ({})", error);
    return "";
  }
  return address.cip;
}
