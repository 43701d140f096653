#include "net/NetManager.h"

#include <algorithm>
#include <limits>

#include "core/LoopManager.h"
#include "engine/app/Application.h"
#include "engine/gui/Gui.h"
#include "engine/json/Json.h"
#include "engine/routine/Wait.h"
#include "engine/web/Address.h"
#include "engine/web/HostLookup.h"
#include "engine/web/Network.h"
#include "net/HttpUtils.h"
#include "net/LogMask.h"
#include "net/NetBridge.h"
#include "net/SDKManager.h"

using engine::json::Json;

namespace {

// A public IPv4 address that answers pings (a setting); ReConnect probes it.
constexpr const char* kDefaultPingAddress = "8.8.8.8";
// Deeper replies are logged as clipped text instead of a masked tree.
constexpr int kMaxLoggedDepth = 64;

// Keys match exactly, case included; a new secret member has to be added here, or its value
// appears in the log.
bool IsSecret(const std::string& key) {
  return key == "code" || key == "blackBox" || key == "wxOpenid";
}

// Personal rather than secret: logged with their last characters only.
bool IsPersonal(const std::string& key) {
  return key == "uid" || key == "ipAddress" || key == "cip";
}

// Addresses the backend hands out that hold the user id.
bool IsPersonalAddress(const std::string& key) {
  return key == "avatarUrl";
}

// True when the tree is shallow enough to copy and log as a tree (copies recurse, so a deep
// reply is logged as text).
bool Shallow(const Json& json, int depth = 0) {
  // Tested before descending, which also bounds this recursion: a value 64 levels down still
  // passes, one at level 65 makes the whole tree too deep.
  if (depth > kMaxLoggedDepth) return false;
  if (!json.is_structured()) return true;
  for (const Json& item : json)
    if (!Shallow(item, depth + 1)) return false;
  return true;
}

// Hides the WeChat authorisation code, the risk token and the WeChat open id, and all but
// the tail of user ids and addresses, in a tree meant for the log.
void MaskSecrets(Json& json) {
  if (json.is_array())
    for (Json& item : json) MaskSecrets(item);
  if (!json.is_object()) return;
  for (auto it = json.begin(); it != json.end(); ++it) {
    if (IsSecret(it.key()) && it.value().is_string()) {
      it.value() = "***";
    } else if (IsPersonal(it.key()) && it.value().is_string()) {
      it.value() = LogMask::Mask(it.value().get<std::string>());
    } else if (IsPersonal(it.key()) && it.value().is_number_integer()) {
      it.value() = LogMask::Mask(it.value().get<int64_t>());
    } else if (IsPersonalAddress(it.key()) && it.value().is_string()) {
      it.value() = LogMask::MaskAddress(it.value().get<std::string>());
    } else {
      MaskSecrets(it.value());
    }
  }
}

std::string ForLog(const Json& json, std::string_view text) {
  if (!Shallow(json)) return HttpUtils::ForLog(text);
  // Masking a copy keeps the caller's tree intact, since Internal_Receive still dispatches the
  // real values.
  Json copy = json;
  MaskSecrets(copy);
  return engine::json::Dump(copy);
}

// The protocol id of a reply, -1 when "mid" is missing or no integer in the id range.
int64_t ReadMid(const Json& reply) {
  if (!reply.is_object()) return -1;
  auto mid = reply.find("mid");
  if (mid == reply.end() || !mid->is_number_integer()) return -1;
  constexpr uint64_t kMax = std::numeric_limits<uint32_t>::max();
  // Signed and unsigned integers are range-checked in their own type: 4294967295 is accepted,
  // 4294967296 and -5 both give -1.
  if (mid->is_number_unsigned())
    return mid->get<uint64_t>() <= kMax ? static_cast<int64_t>(mid->get<uint64_t>()) : -1;
  int64_t value = mid->get<int64_t>();
  return value >= 0 && static_cast<uint64_t>(value) <= kMax ? value : -1;
}

bool HasData(const Json& message) {
  if (!message.is_object()) return false;
  // An explicit null counts as no data, an empty object as data.
  auto data = message.find("data");
  return data != message.end() && !data->is_null();
}

// The first of `required` that the reply's `data` lacks, or null.
const char* MissingMember(const Json& message, std::span<const char* const> required) {
  auto data = message.is_object() ? message.find("data") : message.end();
  // Only presence is tested, so a member holding null passes. With "uid" and "nowTime" required
  // and only "uid" in data, the result is "nowTime"; if data is no object, it is the first name.
  for (const char* member : required)
    if (data == message.end() || !data->is_object() || !data->contains(member)) return member;
  return nullptr;
}

// A dropped reply's `msg`, when it has one, as a tip: the player learns why nothing came.
void TipMessage(const Json& message) {
  auto msg = message.is_object() ? message.find("msg") : message.end();
  // The type is tested first because get<std::string>() throws on any other type.
  if (msg != message.end() && msg->is_string() && !msg->get<std::string>().empty())
    NetBridge::Tip(msg->get<std::string>());
}

// Beside the record, never inside it: a fresh single-use token of this device, so that a request
// naming only a uid still shows the backend which device sent it. Never logged.
HttpUtils::Headers RiskHeaders() {
  std::string token = SDKManager::Instance().RiskHeader();
  if (token.empty()) return {};
  return {{"X-Risk-Token", std::move(token)}};
}

}  // namespace

void NetManager::Init() {
  m_DefaultPingAddress = kDefaultPingAddress;
  // The error decoder has carriesData off and no required members, so an error reply with just a
  // code and message gets through. try_emplace leaves an entry that already exists untouched.
  m_ListenerMap.try_emplace(
      Protocol::THROW_EXCEPTION,
      Decoder{
          typeid(NetProtocol::S2C_Error), &Internal_Dispatch<NetProtocol::S2C_Error>, false, {}});
  m_PingStarter = [](const std::string& address) {
    return std::make_unique<engine::web::Ping>(address);
  };
}

void NetManager::NetDebug(const std::string& message) {
  engine::Log::Info("NetDebug-> <color=#00FF00>{}</color>", message);
}

void NetManager::Internal_Post(const std::string& path, const std::string& json) {
  std::string url = NetBridge::Host_Http_Server() + path;
  Json tree;
  engine::json::Parse(json, tree);
  NetDebug("Send Message:" + ForLog(tree, json));
  std::string why;
  if (!engine::web::IsSecureOrLoopback(url, &why)) {
    OnError("NetManager: request not sent: " + why);
    return;
  }
  HttpUtils::Post(
      url, json,
      [this, order = ++m_Sent](engine::web::WebRequest& request) { OnReceive(request, order); },
      [this](const std::string& message) {
        OnError(message);
        // The player asked for something (a reward, a withdrawal) that will not come.
        NetBridge::Tip(Tip_RequestFailed);
      },
      RiskHeaders());
}

void NetManager::OnReceive(engine::web::WebRequest& request, uint64_t order) {
  m_ReplyOrder = order;
  Internal_Receive(request.Body());
  m_ReplyOrder = 0;
}

void NetManager::Internal_Dropped(Protocol protocol) {
  auto listeners = m_DropListeners.find(protocol);
  if (listeners == m_DropListeners.end()) return;
  for (const EventAction<>& action : listeners->second) action.Invoke();
}

void NetManager::Internal_Receive(std::string_view text) {
  Json reply;
  std::string error;
  bool parsed = engine::json::Parse(text, reply, &error);
  NetDebug("Receive Message:" + (parsed ? ForLog(reply, text) : HttpUtils::ForLog(text)));
  if (!parsed) {
    engine::Log::Warning("NetManager: reply is not JSON, dropped ({})", error);
    return;
  }
  int64_t mid = ReadMid(reply);
  if (mid < 0) {
    engine::Log::Warning("NetManager: reply without a readable \"mid\", dropped");
    return;
  }
  auto protocol = static_cast<Protocol>(mid);
  auto entry = m_ListenerMap.find(protocol);
  auto message = reply.find("message");
  if (entry == m_ListenerMap.end() || message == reply.end()) {
    engine::Log::Warning("NetManager: reply {} {}, dropped", mid,
                         entry == m_ListenerMap.end() ? "has no listener" : "has no \"message\"");
    return;
  }
  if (entry->second.carriesData && !HasData(*message)) {
    engine::Log::Warning("NetManager: reply {} carries no \"data\" and grants nothing, dropped",
                         mid);
    TipMessage(*message);
    Internal_Dropped(protocol);
    return;
  }
  if (const char* missing = MissingMember(*message, entry->second.required)) {
    engine::Log::Warning("NetManager: reply {} lacks \"data.{}\", dropped", mid, missing);
    TipMessage(*message);
    Internal_Dropped(protocol);
    return;
  }
  try {
    if (!entry->second.dispatch(protocol, *message, error)) {
      engine::Log::Warning("NetManager: reply {} does not fit its record ({}), dropped", mid,
                           error);
      Internal_Dropped(protocol);
    }
  } catch (const std::exception& e) {
    engine::Log::Error("NetManager: reply {} stopped its listeners: {}", mid, e.what());
  }
}

void NetManager::OnError(const std::string& message) {
  engine::Log::Error("{}", message);
  // LoginManager sets this callback to fail a pending login at once instead of waiting for its
  // timeout.
  if (onError) onError();
}

// ---- connectivity monitor ----

void NetManager::Connect(const std::string& ipAddress) {
  LoopManager& loop = LoopManager::Instance();
  // onConnected is copied into the routine here, so it must be set before Connect; a later change
  // does not reach this run.
  loop.StartRoutine(Async_Heart(ipAddress, onConnected));
  EventAction<> draw(this, &NetManager::GUIDebug);
  loop.RemoveOnGUIListener(draw);  // one overlay however often Connect runs
  loop.AddOnGUIListener(draw);
}

void NetManager::ReConnect(const std::string& ipAddress) {
  LoopManager::Instance().StartRoutine(Async_ReConnect(ipAddress));
}

engine::Routine NetManager::Async_ReConnect(std::string ipAddress) {
  // Waiting a second keeps a lasting outage from restarting the probe without pause. onReConnected
  // is read only afterwards, so a callback set in the meantime still counts.
  co_await engine::Wait::Seconds(1);
  co_await Async_Heart(ipAddress, onReConnected);
}

engine::Routine NetManager::Async_Heart(std::string ipAddress, EventAction<> callback) {
  for (;;) {
    CheckNetworkSignal();
    if (!m_Ping) m_Ping = m_PingStarter(ipAddress);
    while (!m_Ping->IsDone()) {
      // The time-out is about the outside world: counted on its clock, not in frames.
      co_await engine::Wait::WallSeconds(m_PingDelay);
      m_PingValue = m_Ping->Time();
      if (m_CurrentTime < m_Timeout) {
        m_CurrentTime += 100;
        continue;
      }
      OnTimeout();
      break;
    }
    if (!m_IsTimeout) {
      // A probe that ended without an answer (unavailable, unreachable) is no sign of a network.
      bool answered = m_Ping->Result() == engine::web::PingProbe::Outcome::Answered;
      if (!answered)
        engine::Log::Warning("NetManager: ping of {} failed: {}", ipAddress, m_Ping->Error());
      m_PingValue = m_Ping->Time();
      m_NetworkAvailable = answered;
    }
    Dispose();
    if (!m_IsConnected || !m_NetworkAvailable) {
      OnDisConnected();
      co_return;
    }
    if (callback) std::exchange(callback, {})();
    co_await engine::Wait::Seconds(m_PingDelay);
  }
}

void NetManager::Dispose() {
  m_IsTimeout = false;
  m_CurrentTime = 0;
  m_Ping.reset();
}

void NetManager::OnDisConnected() {
  // Runs for each failed round, those of a reconnect included, so listeners may be told
  // repeatedly. The new attempt pings the default address, whatever address Connect was given.
  if (onDisConnected) onDisConnected();
  ReConnect(m_DefaultPingAddress);
}

void NetManager::OnTimeout() {
  m_IsTimeout = true;
  m_NetworkAvailable = false;
  if (onTimeout) onTimeout();
}

bool NetManager::CheckNetworkSignal() {
  // An unreachable network does not skip the ping, but m_IsConnected then fails the round whatever
  // the ping says.
  switch (engine::web::InternetReachability()) {
    case engine::web::Reachability::ViaLocalAreaNetwork:
      m_GUIConnectType = "已连接Wifi/Other";
      m_IsConnected = true;
      break;
    case engine::web::Reachability::ViaCarrierDataNetwork:
      m_GUIConnectType = "已连接运营商网络";
      m_IsConnected = true;
      break;
    case engine::web::Reachability::NotReachable:
      m_GUIConnectType = "未连接任何网络";
      m_IsConnected = false;
      break;
  }
  return m_IsConnected;
}

void NetManager::GetHostAddress(const std::string& host, EventAction<std::string> completed) {
  LoopManager::Instance().StartRoutine(Async_GetHostAddress(host, std::move(completed)));
}

engine::Routine NetManager::Async_GetHostAddress(std::string host,
                                                 EventAction<std::string> completed) {
  engine::web::HostLookup lookup(host);
  co_await lookup;
  const auto& addresses = lookup.Addresses();
  // The last address found is passed on, or loopback when the lookup found none, so completed
  // never receives an empty list's missing entry.
  completed(addresses.empty() ? std::string("127.0.0.1") : addresses.back());
}

void NetManager::GUIDebug() {
  if (!m_ActiveDebug) return;
  engine::Application* app = engine::Application::Current();
  float width = static_cast<float>(app ? app->Config().designWidth : 1080);
  // At a width of 1080, also the fallback without an application, the rows are 1040 wide and start
  // at y 20, 70, 120 and 170.
  m_GUIRect = {20, 20, width - 40, 60};
  if (!m_GUIStyle) m_GUIStyle.emplace();
  m_GUIPing = fmt::format("Ping: {}ms", std::max(0, m_PingValue));
  m_GUIConnectState = std::string("连接状态: ") + (m_IsConnected ? "已连接" : "未连接");
  m_GUINetworkState = std::string("网络状态: ") + (m_NetworkAvailable ? "有网络" : "无网络");
  m_GUILabels.clear();
  engine::Rect rect = m_GUIRect;
  for (const std::string* text :
       {&m_GUIPing, &m_GUIConnectType, &m_GUIConnectState, &m_GUINetworkState}) {
    m_GUILabels.push_back({rect, *text});
    rect.y += 50;
  }
  DrawOverlay();
}

// The monitor's four lines in a small debug window (F1 shows and hides the overlay).
void NetManager::DrawOverlay() const {
  // Shows the texts GUIDebug has just built, so it must run after them; only the corner of
  // m_GUIRect is used.
  engine::Gui::TextWindow("NetDebug", {m_GUIRect.x, m_GUIRect.y},
                          {m_GUIPing, m_GUIConnectType, m_GUIConnectState, m_GUINetworkState});
}
