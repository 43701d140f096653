#pragma once
// The game's only way to the platform-side native layer (ads, WeChat authorisation, risk
// tokens, analytics and attribution): static methods of one platform-side class, called by
// name. Every call runs inside a guard: a failure (no native layer, unknown method, an error
// raised by it) is logged and the call returns normally. Answers come back through the one
// SDKListener, in a later frame.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/Singletion.h"
#include "engine/native/NativeClass.h"
#include "net/SDKListener.h"

class SDKManager : public Singletion<SDKManager> {
 public:
  static constexpr const char* PACKAGE_NAME = "com.harvelin.Quorvane";
  static constexpr const char* CLASS_MAIN = "com.harvelin.Quorvane.SDKPackage.SDKMain";

  // The current channel, passed to `callback` at once; later channel answers also go to it.
  void GetChannel(SDKListener::ChannelAction callback);
  // Asked once and kept; "" when the native layer cannot tell (then asked again next time).
  std::string GetWeChatAPPID();
  void WeChatLogin(SDKListener::WeChatLoginAction callback);
  // userID as decimal text.
  void OnLogin(const std::string& userID);
  // One risk token per call, answered to the callbacks in the order of the calls.
  void Rise(SDKListener::ReceiveTokenAction callback);
  // A fresh risk token at once, for the header every backend request carries; "" when the
  // native layer cannot give one.
  std::string RiskHeader();
  // One completion per rewarded ad, answered to the callbacks in the order of the calls. False
  // when the native call failed: no video plays and no completion will ever come.
  bool PlayStimulateAD(const std::string& adPosition, SDKListener::ADCompletedAction callback);
  void PlayScreenAD();
  void ShowImageAD(int32_t top, int32_t left);
  void HideImageAD();
  void MobClickAgent(const std::string& eventType);
  void ADTracking(const std::string& eventType);
  void KuaiShouEvent(const std::string& eventName);
  void JuLiangEvent(const std::string& eventName, const std::string& param, int32_t value);

  SDKListener& Receiver() { return *m_SDKReceive; }

 protected:
  void Init() override;

 private:
  template <class R = void, class... A>
  engine::NativeResult<R> Call(std::string_view method, A&&... args) {
    engine::NativeResult<R> result = Content().CallStatic<R>(method, std::forward<A>(args)...);
    if (!result.Ok()) OnError(result.error);
    return result;
  }
  void OnError(const std::string& message);
  engine::NativeClass& Content();

  std::unique_ptr<SDKListener> m_SDKReceive;
  std::optional<engine::NativeClass> m_Content;
};
