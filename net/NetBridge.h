#pragma once
// Everything net/ takes from other folders: the settings and run-wide account values of
// ConstValue (data/), the WeChat application id of the platform bridge and the player-facing
// tip (ui/, through the ShowTip seam, since the interface is built on top of net/). Code in
// net/ reaches them only through here, so a change of owner touches NetBridge.cpp alone. The
// references are the values themselves.
#include <cstdint>
#include <string>

#include "core/EventAction.h"

struct NetBridge {
  // Backend base address, an absolute URL ending in "/" (ConstValue.Host_Http_Server).
  static std::string& Host_Http_Server();
  // Public-address lookup endpoint (ConstValue.Host_Request_IPAddress).
  static std::string& Host_Request_IPAddress();

  static int64_t& UserID();
  static std::string& Channel();
  // The WeChat application id, asked of the platform bridge (cached there once known).
  static std::string WeChatAPPID();
  // Where the bridge caches it (ConstValue.WeChatAPPID).
  static std::string& CachedWeChatAPPID();

  // Logs a message for the player and shows it through ShowTip.
  static void Tip(const std::string& text);
  // Set by the launcher to the interface's rising tip (UITip.Tip); unset, a tip is only logged.
  static inline EventAction<const std::string&> ShowTip;
  // Ends the application (forced exit requested by the backend).
  static void Quit();
};
