/*
 * Runs the client's networking code against a real backend process and checks the replies it
 * decodes. A fixture points the global host settings at that process and signs codes and tokens
 * with the backend's own key file. Requests go out through MessageManager, replies come back to
 * listeners held by NetManager, and nothing arrives unless the test steps the app. The tests cover
 * one pass over the request types, a refused replay and delivery to several subscribers.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BackendProcess.h"
#include "data/ConstValue.h"
#include "net/HttpUtils.h"
#include "net/IPUtils.h"
#include "net/MessageManager.h"
#include "net/NetManager.h"
#include "tests/support/LocalServer.h"
#include "tests/support/TestBackend.h"
#include "tests/unit/net/ReplyListeners.h"

namespace {

using P = NetProtocol::Protocol;

// The reference backend as a child process on a free loopback port with a fresh database.
class NetBackend : public ::testing::Test {
 protected:
  // The hosts are set for each test because the backend's port is picked at start. A failed
  // assertion here makes GoogleTest skip the test body, so no request goes to a backend that isn't
  // running. BaseUrl() has to end in a slash, since "ip/lookup" is appended to it directly.
  void SetUp() override {
    ASSERT_TRUE(m_Backend.Running());
    ConstValue::Host_Http_Server = m_Backend.BaseUrl();
    ConstValue::Host_Request_IPAddress = m_Backend.BaseUrl() + "ip/lookup";
    ConstValue::Channel = "kuaishou";
  }

  // What the native layer answers: a signed WeChat code, and a risk token after a completed
  // view of ad unit 946 (the ad id the grants below name).
  std::string Code() const { return Signer().WeChatCode(redslice::backend::WallClockMs()); }
  std::string Rise() const { return Signer().VideoToken(redslice::backend::WallClockMs(), 946); }
  // Built anew on each call but with the same key and device name, so all codes and tokens come
  // from one device. The key must be the backend's own for its signature checks to pass.
  redslice::backend::DeviceSigner Signer() const {
    return redslice::backend::DeviceSigner::FromKeyFile(m_Backend.KeyPath(), "net-test-device");
  }
  // A WeChat login whose account the next requests use, as the login applies it.
  void LogIn() {
    using Login = NetProtocol::S2CMessage<NetProtocol::S2C_Login>;
    // Registered before the request is sent, so the uid is already stored when Exchange returns
    // and later requests can use it.
    NetManager::Instance().AddListener<Login>(P::LOGIN,
                                              [](P, Login r) { ConstValue::UserID = r.data.uid; });
    Exchange([&] {
      MessageManager::Instance().C2S_Login("Login", "Login_android_20211029", Rise(), Code());
    });
  }

  // Sends through `send` and steps until exactly one more reply was delivered; returns it.
  net_test::Delivery Exchange(const std::function<void()>& send) {
    // Replies are counted from here, so deliveries left by earlier exchanges don't satisfy the
    // wait.
    size_t before = m_Listeners.deliveries.size();
    send();
    EXPECT_TRUE(web_test::StepUntil(m_App, [&] { return m_Listeners.deliveries.size() > before; }));
    // The extra 20 ms gives a duplicate reply time to show up; without it the count below could
    // pass too early.
    web_test::StepFor(m_App, 0.02);
    EXPECT_EQ(m_Listeners.deliveries.size(), before + 1);
    // If nothing arrived, protocol -1 fails the caller's comparison instead of handing back an
    // older reply.
    return m_Listeners.deliveries.size() > before ? m_Listeners.deliveries.back()
                                                  : net_test::Delivery{-1, ""};
  }

  // Declaration order matters: m_RiskHeader is initialised through Signer(), which reads
  // m_Backend's key path, so m_Backend must come before it.
  testing_support::HeadlessApp m_App;
  net_test::ReplyListeners m_Listeners;
  testing_support::TestBackend m_Backend{"net-backend", {"--seed", "5"}};
  testing_support::RiskHeaderStandIn m_RiskHeader{Signer()};
};

}  // namespace

TEST_F(NetBackend, EveryRequestIsAnsweredAndDecodedIntoItsRecord) {
  MessageManager& m = MessageManager::Instance();
  NetProtocol::S2C_Login login;
  NetManager::Instance().AddListener<NetProtocol::S2CMessage<NetProtocol::S2C_Login>>(
      P::LOGIN, [&](P, NetProtocol::S2CMessage<NetProtocol::S2C_Login> r) { login = r.data; });

  // The address comes back through a callback rather than a listener, so this steps the app
  // directly instead of using Exchange.
  std::optional<std::string> cip;
  IPUtils::RequestAddress([&](std::string a) { cip = a; });
  ASSERT_TRUE(web_test::StepUntil(m_App, [&] { return cip.has_value(); }));
  EXPECT_EQ(*cip, "127.0.0.1");
  EXPECT_EQ(IPUtils::LocalAddress(engine::web::AddressFamily::IPv4), "127.0.0.1");

  EXPECT_EQ(
      Exchange([&] { m.C2S_Login("Login", "Login_android_20211029", Rise(), Code()); }).protocol,
      12);
  ASSERT_GT(login.uid, 0);
  EXPECT_FALSE(login.nickName.empty());
  EXPECT_EQ(login.qiPaoCount, 20);
  ConstValue::UserID = login.uid;  // as the WeChat login applies it

  struct Step {
    const char* name;
    std::function<void()> send;
    int protocol;
  };
  // The rows share one account and run in order: the withdrawal follows the grants that fund it,
  // and the records request follows the withdrawal it should list. The number in each row is the
  // reply's protocol, so the bubble and the newcomer red packet both expect 1.
  for (const Step& s : std::vector<Step>{
           {"token login",
            [&] { m.C2S_TokenLogin("Login", "Login_android_20211029", Rise(), login.uid); }, 7},
           {"bubble",
            [&] { m.C2S_BUBBLE_RED("Marketing", "Marketing_android_20211029", Rise(), 946); }, 1},
           {"bottom", [&] { m.C2S_BOTTOM_RED("Marketing", "Marketing_android_20211029", Rise()); },
            2},
           {"level end", [&] { m.C2S_FRUIT_SLICE(40); }, 3},
           {"other",
            [&] { m.C2S_OTHER_RED("Marketing", "Marketing_android_20211029", Rise(), 946); }, 4},
           {"newcomer red packet",
            [&] { m.C2S_NewRedPacket_RED("Marketing", "Marketing_android_20211029", Rise()); }, 1},
           {"saving pot", [&] { m.C2S_SAVING_POT(); }, 5},
           {"newcomer package", [&] { m.C2S_NEWCOMER_PACKAGE(); }, 6},
           {"withdraw counts", [&] { m.C2S_RETURN_MONEY_DATA(); }, 14},
           {"withdraw", [&] { m.C2S_RETURN_MONEY(2, 2); }, 9},
           {"withdraw records", [&] { m.C2S_WITHDRAW_DEPOSIT_MESSAGE(); }, 8},
       }) {
    EXPECT_EQ(Exchange(s.send).protocol, s.protocol) << s.name;
  }
  // Relies on the records request being the last row, which makes its reply the latest delivery.
  EXPECT_EQ(m_Listeners.deliveries.back().summary.substr(0, 1), "1") << "one withdrawal on record";

  // Zero doubles as "not loaded yet", so a failed download ends in the assertion below.
  int width = 0;
  HttpUtils::GetTexture(login.avatarUrl, [&](engine::web::Picture p) { width = p.Width(); }, {});
  ASSERT_TRUE(web_test::StepUntil(m_App, [&] { return width != 0; }));
  EXPECT_EQ(width, 96);
}

TEST_F(NetBackend, ARefusalArrivesAsAnErrorReplyAndIsShownAsATip) {
  testing_support::LogCapture log;
  MessageManager& m = MessageManager::Instance();
  LogIn();
  // Kept in a variable because the test needs the identical token twice: the first use is paid,
  // the second is refused.
  const std::string token = Rise();
  EXPECT_EQ(Exchange([&] {
              m.C2S_BUBBLE_RED("Marketing", "Marketing_android_20211029", token, 946);
            }).protocol,
            1);
  auto replay =
      Exchange([&] { m.C2S_BUBBLE_RED("Marketing", "Marketing_android_20211029", token, 946); });
  EXPECT_EQ(replay.protocol, 11);
  EXPECT_EQ(replay.summary.substr(0, 3), "409");
  // The summary is the code, one separator and the message, so substr(4) skips "409" and the
  // separator to leave the text shown as the tip.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Tip: " + replay.summary.substr(4)));
  EXPECT_FALSE(m_App.App().QuitRequested());
}

TEST_F(NetBackend, EverySubscriberGetsTheReplyInSubscriptionOrder) {
  std::vector<std::string> order;
  using Counts = NetProtocol::S2CMessage<NetProtocol::S2C_RETURN_MONEY_DATA>;
  NetManager::Instance().AddListener<Counts>(P::RETURN_MONEY_DATA, [&](P, Counts c) {
    order.push_back("panel " + std::to_string(c.data.redOne));
  });
  NetManager::Instance().AddListener<Counts>(P::RETURN_MONEY_DATA,
                                             [&](P, Counts) { order.push_back("second"); });
  // The login reply has a different protocol, so it adds nothing to `order`; only the counts
  // request below does.
  LogIn();
  Exchange([&] { MessageManager::Instance().C2S_RETURN_MONEY_DATA(); });
  EXPECT_EQ(order, (std::vector<std::string>{"panel 1", "second"}));
}
