#include "net/NetBridge.h"

#include "data/ConstValue.h"
#include "engine/app/Application.h"
#include "engine/log/Log.h"
#include "net/SDKManager.h"

std::string& NetBridge::Host_Http_Server() {
  return ConstValue::Host_Http_Server;
}
std::string& NetBridge::Host_Request_IPAddress() {
  return ConstValue::Host_Request_IPAddress;
}
int64_t& NetBridge::UserID() {
  return ConstValue::UserID;
}
std::string& NetBridge::Channel() {
  return ConstValue::Channel;
}
std::string& NetBridge::CachedWeChatAPPID() {
  return ConstValue::WeChatAPPID;
}
std::string NetBridge::WeChatAPPID() {
  return SDKManager::Instance().GetWeChatAPPID();
}

void NetBridge::Tip(const std::string& text) {
  engine::Log::Warning("Tip: {}", text);
  ShowTip(text);
}

void NetBridge::Quit() {
  // Current() is null when there is no application; the request is then dropped.
  if (engine::Application* app = engine::Application::Current()) app->RequestQuit();
}
