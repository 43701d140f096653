/*
 * Runs the WeChat login as a chain of callbacks: Login asks the platform for a code, OnWechatLogin
 * fetches a risk token and sends both, and OnReceiveMessage applies the account, stores the next
 * login time and the user id, and releases the waiting callback. Attribution reports go out last.
 * Init has to run first, because the reply handler writes through m_LoginData.
 */
#include "net/WeChatLogin.h"

#include <utility>

#include "engine/log/Log.h"
#include "net/LogMask.h"
#include "net/LoginAccount.h"
#include "net/MessageManager.h"
#include "net/NetBridge.h"
#include "net/NetManager.h"
#include "net/SDKManager.h"

namespace {

constexpr int kDaysBetweenWeChatLogins = 7;
constexpr int64_t kMsPerDay = 24LL * 60 * 60 * 1000;

// Local midnight starting the calendar day `days` after nowTime's local date.
int64_t LocalDateAfter(int64_t nowTime, int days) {
  int64_t t = nowTime;
  // Stepping by calendar day lands on a midnight, where adding days times 24 hours would keep the
  // time of day. From 15:00 on the 3rd, seven steps pass the midnights of the 4th to the 9th and
  // end at the start of the 10th.
  for (int i = 0; i < days; ++i) t = TimeUtils::GetNextDayTimeSpan(t);
  return t;
}

}  // namespace

void WeChatLogin::Init(LoginData& data) {
  m_LoginData = &data;
  NetManager::Instance().AddListener<NetProtocol::S2CMessage<NetProtocol::S2C_Login>>(
      NetProtocol::Protocol::LOGIN, {this, &WeChatLogin::OnReceiveMessage});
  NetManager::Instance().AddDropListener(NetProtocol::Protocol::LOGIN,
                                         EventAction<>([this] { onRefused.Invoke(); }));
}

void WeChatLogin::Login(EventAction<> callback) {
  m_LoginCallback = std::move(callback);
  SDKManager::Instance().WeChatLogin({this, &WeChatLogin::OnWechatLogin});
}

void WeChatLogin::OnWechatLogin(std::string code) {
  engine::Log::Info("WeChatLogin: authorisation code {}", LogMask::Mask(code));
  SDKManager& sdk = SDKManager::Instance();
  sdk.MobClickAgent("Weixindx");
  // The code is captured by value because the token comes in a later frame, when this method's
  // parameter no longer exists.
  sdk.Rise([code](int32_t, std::string, std::string token) {
    MessageManager::Instance().C2S_Login("Login", "Login_android_20211029", token, code);
  });
}

void WeChatLogin::OnReceiveMessage(NetProtocol::Protocol,
                                   NetProtocol::S2CMessage<NetProtocol::S2C_Login> data) {
  const NetProtocol::S2C_Login& d = data.data;
  // A rejected reply returns before anything is stored, so the next login time and the kept user
  // id stay as they were.
  if (!LoginAccount::Accept("WeChatLogin", data)) {
    onRefused.Invoke();
    return;
  }
  LoginAccount::Apply(d);
  LoginAccount::ApplyServerTime(DataManager::Instance().PlayerData(), d.nowTime);
  // Counted from the time in the reply, not from the device clock.
  m_LoginData->m_NextLoginTime = LocalDateAfter(d.nowTime, kDaysBetweenWeChatLogins);
  m_LoginData->m_UserID = ConstValue::UserID;
  engine::Log::Info("WeChatLogin: logged in as {}", LogMask::Mask(d.uid));
  // Once per login: a repeated reply refreshes the account but must not start the game again.
  std::exchange(m_LoginCallback, {}).Invoke();
  Internal_ReportAttribution(d.createTime);
}

// An account younger than a day is reported twice (once per channel order): a new player.
void WeChatLogin::Internal_ReportAttribution(int64_t createTime) const {
  SDKManager& sdk = SDKManager::Instance();
  sdk.JuLiangEvent("_cust2", "", 0);
  sdk.KuaiShouEvent("_cust2");
  // Dividing as double keeps the fraction: an account 36 hours old gives 1.5 and is not new, while
  // whole-number division would give 1 and pass the test below.
  const double days = double(TimeUtils::NowMilliseconds() - createTime) / double(kMsPerDay);
  if (days <= 1.0) {
    sdk.KuaiShouEvent("_cust2");
    sdk.JuLiangEvent("_cust2", "", 0);
  }
}
