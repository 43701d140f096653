#pragma once
// The backend message client. Send() posts a request record as JSON to the backend base
// address plus its protocol's path; every reply names its protocol id, is decoded into the
// record type registered for that id and handed to each listener through the EventCenter, in
// the order the exchanges finish. No per-request state: replies are routed by id only.
//
// Also a connectivity monitor (a repeated ping with a 3000 ms time-out) with its debug
// overlay texts; nothing in the game starts it.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "core/EventCenter.h"
#include "core/Singletion.h"
#include "engine/json/JsonFwd.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/routine/Routine.h"
#include "engine/web/Ping.h"
#include "engine/web/WebRequest.h"
#include "net/MessageManager.h"
#include "net/NetProtocol.h"

// Text style of the monitor's overlay labels (outside NetManager so std::optional sees it whole).
struct NetGUIStyle {
  int fontSize = 40;
  bool bold = true;
  engine::Color color{0, 1, 1, 1};  // cyan
};

class NetManager : public Singletion<NetManager> {
 public:
  using Protocol = NetProtocol::Protocol;
  template <class T>
  using Listener = EventAction<Protocol, T>;
  // Shown when a request cannot reach the backend (no reply will come).
  static constexpr const char* Tip_RequestFailed = "网络连接失败，请稍后再试";
  using PingStarter =
      std::function<std::unique_ptr<engine::web::PingProbe>(const std::string& address)>;

  // ---- messages ----

  // The game's request path: the record alone, to the base address + the protocol's path.
  template <class T>
  void Send(Protocol protocol, const T& message) {
    Internal_Post(MessageManager::GetInterfaceName(protocol), NetProtocol::Write(message));
  }
  // The record in a C2SMessage envelope, to the bare base address.
  template <class T>
  void Send(uint32_t mid, const T& message) {
    Internal_Post("", NetProtocol::Write(NetProtocol::C2SMessage<T>{mid, message}));
  }
  // The record alone, to the bare base address.
  template <class T>
  void Send(const T& message) {
    Internal_Post("", NetProtocol::Write(message));
  }

  // Subscribes `action` to the replies of `protocol`. The first subscription of a protocol
  // fixes the record its replies decode into; a later one with another record is refused.
  template <class T>
  void AddListener(Protocol protocol, Listener<T> action) {
    auto [entry, added] = m_ListenerMap.try_emplace(
        protocol,
        Decoder{typeid(T), &Internal_Dispatch<T>, IsS2CMessage<T>, RequiredData<T>::members});
    if (!added && entry->second.type != std::type_index(typeid(T))) {
      engine::Log::Error(
          "NetManager: protocol {} already decodes into another record; listener refused",
          static_cast<uint32_t>(protocol));
      return;
    }
    EventCenter::Instance().RegisterEvent(protocol, std::move(action));
  }

  // Runs `action` when a reply of `protocol` is dropped as unusable (no `data`, a required
  // member missing, the wrong shape): its listeners hear nothing (its `msg`, if any, has been
  // shown as a tip).
  void AddDropListener(Protocol protocol, EventAction<> action) {
    m_DropListeners[protocol].push_back(std::move(action));
  }
  // While a reply is dispatched: the place of its request in the order of sending (1 for the
  // first request of the run), 0 for a reply that answers no request of this client. Replies
  // may finish out of order; this tells an older one from a newer one.
  uint64_t ReplyOrder() const { return m_ReplyOrder; }

  void NetDebug(const std::string& message);

  // One reply body: logged, decoded, dispatched (the completion of every POST ends here).
  void Internal_Receive(std::string_view text);

  // ---- connectivity monitor ----

  void Connect(const std::string& ipAddress);
  void ReConnect(const std::string& ipAddress);
  void OnDisConnected();
  void OnTimeout();
  void Dispose();
  bool CheckNetworkSignal();
  // Resolves `host` without blocking and reports the last address, or "127.0.0.1" when the
  // lookup fails or finds nothing.
  void GetHostAddress(const std::string& host, EventAction<std::string> completed);
  void GUIDebug();
  void DrawOverlay() const;

  const std::string& DefaultPingAddress() const { return m_DefaultPingAddress; }
  void DefaultPingAddress(std::string address) { m_DefaultPingAddress = std::move(address); }
  bool HasNet() const { return m_IsConnected && m_NetworkAvailable; }
  bool ActiveDebug() const { return m_ActiveDebug; }
  void ActiveDebug(bool active) { m_ActiveDebug = active; }
  int PingValue() const { return m_PingValue; }
  // Ping time-out in ms (3000); tests shorten it.
  void Timeout(int milliseconds) { m_Timeout = milliseconds; }
  // How probes are started (the ICMP ping by default; tests stand in).
  void SetPingStarter(PingStarter starter) { m_PingStarter = std::move(starter); }

  // The overlay's four labels as last laid out by GUIDebug (the debug GUI draws them).
  struct GUILabel {
    engine::Rect rect;
    std::string text;
  };
  using GUIStyle = NetGUIStyle;
  const std::vector<GUILabel>& GUILabels() const { return m_GUILabels; }

  EventAction<> onTimeout, onConnected, onDisConnected, onReConnected, onError;

 protected:
  void Init() override;

 private:
  struct Decoder {
    std::type_index type;
    // Decodes `message` and calls the listeners; false with the reason when it does not fit.
    bool (*dispatch)(Protocol, const engine::json::Json& message, std::string& error);
    bool carriesData;                       // an S2CMessage: without `data` it grants nothing
    std::span<const char* const> required;  // members `data` must have (RequiredData)
  };

  template <class T>
  static bool Internal_Dispatch(Protocol protocol, const engine::json::Json& message,
                                std::string& error) {
    T record{};
    if (!NetProtocol::Read(message, record, &error)) return false;
    EventCenter::Instance().Foreach(protocol,
                                    EventCenter::Visitor([&](const AnyEventAction& callback) {
                                      if (const auto* action = callback.As<Protocol, T>())
                                        action->Invoke(protocol, record);
                                    }));
    return true;
  }

  void Internal_Post(const std::string& path, const std::string& json);
  void OnReceive(engine::web::WebRequest& request, uint64_t order);
  void Internal_Dropped(Protocol protocol);
  void OnError(const std::string& message);
  engine::Routine Async_Heart(std::string ipAddress, EventAction<> callback);
  engine::Routine Async_ReConnect(std::string ipAddress);
  engine::Routine Async_GetHostAddress(std::string host, EventAction<std::string> completed);

  std::string m_DefaultPingAddress;
  std::map<Protocol, Decoder> m_ListenerMap;
  std::map<Protocol, std::vector<EventAction<>>> m_DropListeners;
  uint64_t m_Sent = 0;        // requests posted so far
  uint64_t m_ReplyOrder = 0;  // of the reply being dispatched
  bool m_NetworkAvailable = true;
  bool m_IsConnected = true;
  int m_PingValue = 0;
  bool m_IsTimeout = false;
  int m_Timeout = 3000;
  int m_CurrentTime = 0;
  bool m_ActiveDebug = true;
  double m_PingDelay = 0.1;  // seconds between polls of the probe
  std::unique_ptr<engine::web::PingProbe> m_Ping;
  PingStarter m_PingStarter;

  engine::Rect m_GUIRect;
  std::optional<GUIStyle> m_GUIStyle;  // made on the first draw
  std::string m_GUIPing, m_GUIConnectType, m_GUIConnectState, m_GUINetworkState;
  std::vector<GUILabel> m_GUILabels;
};
