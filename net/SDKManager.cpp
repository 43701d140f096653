#include "net/SDKManager.h"

#include "engine/log/Log.h"
#include "net/NetBridge.h"

void SDKManager::Init() {
  m_SDKReceive = std::make_unique<SDKListener>();
  m_SDKReceive->onReturnChannel = [](std::string channel) {
    NetBridge::Channel() = std::move(channel);
  };
  Call("RegisterListener", *m_SDKReceive);
}

engine::NativeClass& SDKManager::Content() {
  if (!m_Content) m_Content.emplace(CLASS_MAIN);
  return *m_Content;
}

void SDKManager::OnError(const std::string& message) {
  engine::Log::Error("SDKManager: {}", message);
}

void SDKManager::GetChannel(SDKListener::ChannelAction callback) {
  m_SDKReceive->onReturnChannel = callback;
  auto channel = Call<std::string>("GetChannel");
  if (channel.Ok()) callback(channel.value);
}

std::string SDKManager::GetWeChatAPPID() {
  std::string& cached = NetBridge::CachedWeChatAPPID();
  if (cached.empty()) {
    auto appID = Call<std::string>("GetWeChatAPPID");
    if (appID.Ok()) cached = appID.value;
  }
  return cached;
}

void SDKManager::WeChatLogin(SDKListener::WeChatLoginAction callback) {
  m_SDKReceive->onWeChatLogin = std::move(callback);
  Call("WeChatLogin");
}

void SDKManager::OnLogin(const std::string& userID) {
  Call("OnLogin", userID);
}

// The callback waits only when the request went out: a failed call is never answered, and a
// waiting callback would take the next request's answer.
void SDKManager::Rise(SDKListener::ReceiveTokenAction callback) {
  if (Call("Rise").Ok()) m_SDKReceive->onReceiveToken.push_back(std::move(callback));
}

std::string SDKManager::RiskHeader() {
  return Call<std::string>("RiskHeader").value;
}

bool SDKManager::PlayStimulateAD(const std::string& adPosition,
                                 SDKListener::ADCompletedAction callback) {
  if (!Call("PlayStimulateAD", adPosition).Ok()) return false;
  m_SDKReceive->onADCompleted.push_back(std::move(callback));
  return true;
}

void SDKManager::PlayScreenAD() {
  Call("PlayScreenAD");
}

void SDKManager::ShowImageAD(int32_t top, int32_t left) {
  Call("PlayImageAD", top, left);
}

void SDKManager::HideImageAD() {
  Call("HideImageAD");
}

void SDKManager::MobClickAgent(const std::string& eventType) {
  Call("MobClickAgent", eventType);
}

// The three analytics reports below log at error level on purpose: they are not failures, but
// error lines are the ones every build keeps, and the reports must be traceable in a player's
// log whatever its level. Do not lower them.
void SDKManager::ADTracking(const std::string& eventType) {
  engine::Log::Error("网盟自定义事件:{}", eventType);
  Call("ADTracking", eventType);
}

void SDKManager::KuaiShouEvent(const std::string& eventName) {
  engine::Log::Error("快手事件:{}", eventName);
  Call("SyncKuaiShouEvent", eventName);
}

void SDKManager::JuLiangEvent(const std::string& eventName, const std::string& param,
                              int32_t value) {
  engine::Log::Error("巨量事件:{}", eventName);
  Call("SyncJuLiangEvent", eventName, param, value);
}
