#pragma once
// Every SDKManager operation other than Init, with the native call it makes and the error
// line it writes first: shared by the bridge's tests with and without a native layer.
#include <functional>
#include <string>
#include <vector>

#include "net/SDKManager.h"

namespace sdk_test {

struct Op {
  std::function<void(SDKManager&)> call;
  std::string native;    // the call the native class receives
  std::string errorLog;  // the error line written before it, if any
};

// Every SDKManager operation other than Init, and the native call it makes.
inline std::vector<Op> Operations() {
  return {
      {[](SDKManager& m) { m.GetChannel([](std::string) {}); }, "GetChannel()", ""},
      {[](SDKManager& m) { m.GetWeChatAPPID(); }, "GetWeChatAPPID()", ""},
      {[](SDKManager& m) { m.WeChatLogin([](std::string) {}); }, "WeChatLogin()", ""},
      {[](SDKManager& m) { m.OnLogin("100013"); }, "OnLogin(100013)", ""},
      {[](SDKManager& m) { m.Rise([](int32_t, std::string, std::string) {}); }, "Rise()", ""},
      {[](SDKManager& m) { m.RiskHeader(); }, "RiskHeader()", ""},
      {[](SDKManager& m) {
         m.PlayStimulateAD("shipin-qipao", [](std::string, std::string, std::string) {});
       },
       "PlayStimulateAD(shipin-qipao)", ""},
      {[](SDKManager& m) { m.PlayScreenAD(); }, "PlayScreenAD()", ""},
      {[](SDKManager& m) { m.ShowImageAD(1700, 12); }, "PlayImageAD(1700, 12)", ""},
      {[](SDKManager& m) { m.HideImageAD(); }, "HideImageAD()", ""},
      {[](SDKManager& m) { m.MobClickAgent("Jiangli"); }, "MobClickAgent(Jiangli)", ""},
      {[](SDKManager& m) { m.ADTracking("_cust1"); }, "ADTracking(_cust1)",
       "网盟自定义事件:_cust1"},
      {[](SDKManager& m) { m.KuaiShouEvent("_cust4"); }, "SyncKuaiShouEvent(_cust4)",
       "快手事件:_cust4"},
      {[](SDKManager& m) { m.JuLiangEvent("_cust4", "shipin-qipao", 0); },
       "SyncJuLiangEvent(_cust4, shipin-qipao, 0)", "巨量事件:_cust4"},
  };
}

inline std::string MethodOf(const std::string& call) {
  return call.substr(0, call.find('('));
}

}  // namespace sdk_test
