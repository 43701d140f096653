#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include "core/TimeUtils.h"
#include "data/ConstValue.h"
#include "data/DataManager.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "net/LoginManager.h"
#include "net/NetManager.h"
#include "rewards/tasks/TaskManager.h"
#include "screens/startup/LoadingPage.h"
#include "screens/startup/UserProtocolPanel.h"
#include "tests/scenes/startup/StartUpScene.h"
#include "tests/support/LocalServer.h"
#include "tests/support/TestBackend.h"
#include "ui/UIManager.h"

namespace {

using startup_test::StartUpScene;
constexpr int64_t kDayMs = 24LL * 3600 * 1000;

bool IsOpen(const char* panel) {
  return UIManager::Instance().IsOpen(panel);
}

// A text on screen right now (tips included).
bool Shows(const std::string& text) {
  std::vector<engine::Text*> texts;
  engine::World::Get().FindComponents(texts);
  for (const engine::Text* t : texts)
    if (t->text == text && t->Owner().ActiveInHierarchy()) return true;
  return false;
}

bool LoginUsable() {
  LoadingPage* page = StartUpScene::Loading();
  return page && page->LoginButton()->IsInteractable();
}

// The reference backend with its accounts seeded alike each run.
struct Backend : testing_support::TestBackend {
  Backend() : TestBackend("startup-be", {"--seed", "5"}) {}
};

}  // namespace

// A first run as a new player sees it: the notice, then the loading page whose button wakes
// once the address lookup has answered; a tap without the box ticked only shows the tip; the
// two texts open before login; ticked, the WeChat login keeps the account in the save and the
// introduction video follows.
TEST(StartUp, AFirstRunLogsInByWeChatOnceTheAgreementIsTicked) {
  Backend backend;
  StartUpScene scene(backend.BaseUrl());
  scene.Frames(15);
  EXPECT_TRUE(IsOpen("AntiAddictionPage"));
  EXPECT_EQ(StartUpScene::Loading(), nullptr);
  int frames = 15;
  ASSERT_TRUE(scene.Until([&] { return ++frames, StartUpScene::Loading() != nullptr; }, 120));
  EXPECT_NEAR(frames, 4 * 15, 3) << "the notice holds the screen for four seconds";

  ASSERT_TRUE(scene.UntilReply(LoginUsable)) << "the button wakes after the address lookup";
  LoadingPage& page = *StartUpScene::Loading();
  StartUpScene::Tap(*page.LoginButton()->Owner().GetComponent<engine::RectTransform>());
  scene.Frames(6);
  EXPECT_TRUE(Shows(LoadingPage::Tip_ReadProtocol));
  EXPECT_FALSE(LoginManager::Instance().Pending());
  EXPECT_EQ(ConstValue::UserID, 0);

  for (auto [button, title] : {std::pair{page.UserProtocolButton(), "用户协议"},
                               std::pair{page.PricacyProtocolButton(), "隐私政策"}}) {
    StartUpScene::Tap(*button->Owner().GetComponent<engine::RectTransform>());
    scene.Frames(8);
    EXPECT_TRUE(IsOpen("UserProtocolPanel"));
    EXPECT_TRUE(Shows(title));
    UIManager::Instance().ClosePanel("UserProtocolPanel");
    scene.Frames(8);
  }

  StartUpScene::Tap(*page.ProtocolToggle()->Owner().GetComponent<engine::RectTransform>());
  scene.Frames(6);
  ASSERT_TRUE(page.ProtocolToggle()->IsOn());
  EXPECT_FALSE(TaskManager::Exists());
  StartUpScene::Tap(*page.LoginButton()->Owner().GetComponent<engine::RectTransform>());
  ASSERT_TRUE(scene.UntilReply([&] { return page.LoggedIn(); }));
  EXPECT_TRUE(TaskManager::Exists()) << "InitGame wakes the task list with the other managers";
  EXPECT_GT(ConstValue::UserID, 0);
  const LoginData& record = LoginManager::Instance().Record();
  EXPECT_EQ(record.m_UserID, ConstValue::UserID);
  EXPECT_GT(record.m_NextLoginTime, TimeUtils::NowMilliseconds() + 6 * kDayMs);
  EXPECT_LE(record.m_NextLoginTime, TimeUtils::NowMilliseconds() + 7 * kDayMs);
  EXPECT_GT(DataManager::Instance().PlayerData().NextDayTime, TimeUtils::NowMilliseconds());
  scene.Frames(3);
  EXPECT_TRUE(IsOpen("VideoPage")) << "a new player is still in the guide";
  EXPECT_FALSE(IsOpen("LoadingPage"));
  DataManager::Instance().SaveData();
  EXPECT_NE(DataManager::Instance()
                .PlayerData()
                .CoreData.Find("LoginManager")
                ->find(std::to_string(ConstValue::UserID)),
            std::string::npos);
}

// With the backend down the page never hangs: each failed login shows a tip and gives the
// button back; once the backend is up the next tap gets in.
TEST(StartUp, WhenTheBackendComesUpTheNextTapGetsIn) {
  // Started once for its port and signing key, then down while the game starts; it outlives
  // the game, whose open connection it would wait for.
  Backend backend;
  backend.Stop();
  testing_support::LogCapture log;
  startup_test::StartUpOptions options;
  options.autoplay = true;
  StartUpScene scene(backend.BaseUrl(), options);
  ASSERT_TRUE(scene.UntilReply([&] { return log.Contains("the login failed"); }, 30));
  scene.Frames(2);
  ASSERT_NE(StartUpScene::Loading(), nullptr);
  EXPECT_FALSE(StartUpScene::Loading()->LoggedIn());
  EXPECT_TRUE(LoginUsable()) << "the button is usable again after the failure";

  backend.Start(backend.Port());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  LoadingPage* page = StartUpScene::Loading();
  while (!page->LoggedIn() && std::chrono::steady_clock::now() < deadline) {
    scene.Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_TRUE(page->LoggedIn());
  EXPECT_GT(ConstValue::UserID, 0);
}

// A token login whose reply does not come within the time-out gives the button back with a
// tip; the reply that still arrives later logs the player in.
TEST(StartUp, ATokenLoginWithoutAnAnswerGivesTheButtonBack) {
  // The reply is held until the test has seen the time-out (bounded, so a failing test ends).
  std::atomic<bool> release{false};
  web_test::LocalServer server;
  server.Http().Get("/ip/lookup", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"(var returnCitySN = {"cip":"127.0.0.1","cid":"0","cname":"x"};)",
                    "text/plain");
  });
  server.Http().Post(
      "/fruit/user/getUserMessage", [&](const httplib::Request&, httplib::Response& res) {
        for (int i = 0; i < 3000 && !release; ++i)
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const int64_t now = TimeUtils::NowMilliseconds();
        res.set_content(fmt::format(R"({{"mid":7,"message":{{"code":0,"msg":"success","data":{{)"
                                    R"("uid":4242,"nickName":"n","avatarUrl":"","redPacket":1,)"
                                    R"("goldIngot":2,"createTime":{},"nowTime":{}}}}}}})",
                                    now - 9 * kDayMs, now),
                        "application/json");
      });
  server.Start();
  testing_support::LogCapture log;
  const int64_t nextWeChat = TimeUtils::NowMilliseconds() + 3 * kDayMs;
  startup_test::StartUpOptions options;
  options.save = [&](PlayerData& save) {
    save.IsGuide = false;
    save.CoreData.Set("LoginManager",
                      fmt::format(R"({{"m_NextLoginTime":{},"m_UserID":4242}})", nextWeChat));
  };
  StartUpScene scene(server.Url(), options);
  // The answer time is the outside world's: 15 s on the wall clock, however fast frames come.
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(scene.UntilReply([&] { return log.Contains("登录超时"); }, 25));
  EXPECT_GE(std::chrono::steady_clock::now() - start,
            std::chrono::duration<double>(LoginManager::kAnswerTimeoutSeconds - 1));
  scene.Frames(2);
  EXPECT_TRUE(LoginUsable());
  EXPECT_FALSE(StartUpScene::Loading()->LoggedIn());

  LoadingPage* page = StartUpScene::Loading();
  release = true;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!page->LoggedIn() && std::chrono::steady_clock::now() < deadline) {
    scene.Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_TRUE(page->LoggedIn());
  EXPECT_EQ(ConstValue::UserID, 4242);
  EXPECT_EQ(LoginManager::Instance().Record().m_NextLoginTime, nextWeChat)
      << "a token login moves no WeChat login";
  scene.Frames(3);
  EXPECT_TRUE(IsOpen("MainMenuPage"));
}

// Login replies that come again refresh the account but start no second game; one without
// its identity is dropped with its message shown.
TEST(StartUp, ARepeatedLoginReplyStartsOneGame) {
  Backend backend;
  testing_support::LogCapture log;
  startup_test::StartUpOptions options;
  options.autoplay = true;
  options.save = [](PlayerData& save) { save.IsGuide = false; };
  StartUpScene scene(backend.BaseUrl(), options);
  ASSERT_TRUE(scene.UntilReply(
      [] { return StartUpScene::Loading() == nullptr && IsOpen("MainMenuPage"); }, 30));
  const int64_t uid = ConstValue::UserID;
  const int64_t now = TimeUtils::NowMilliseconds();
  auto again = [&](int64_t gold) {
    return fmt::format(R"({{"mid":12,"message":{{"code":0,"msg":"success","data":{{"uid":{},)"
                       R"("nickName":"n","avatarUrl":"","goldIngot":{},"createTime":{},)"
                       R"("nowTime":{}}}}}}})",
                       uid, gold, now - 9 * kDayMs, now);
  };
  NetManager::Instance().Internal_Receive(again(123456));
  NetManager::Instance().Internal_Receive(again(654321));
  scene.Frames(10);
  EXPECT_EQ(ConstValue::Gold, 654321) << "the account fields follow every reply";
  int menus = 0;
  for (const auto& [level, line] : log.Lines())
    menus += line.find("OpenPanel") != std::string::npos &&
             line.find("MainMenuPage") != std::string::npos;
  EXPECT_EQ(menus, 1);

  NetManager::Instance().Internal_Receive(
      R"({"mid":12,"message":{"code":0,"msg":"账号异常","data":{"nickName":"x"}}})");
  scene.Frames(3);
  EXPECT_EQ(ConstValue::UserID, uid);
  EXPECT_EQ(ConstValue::Gold, 654321);
  EXPECT_TRUE(log.Contains("reply without \"uid\""));
  EXPECT_TRUE(Shows("账号异常"));
}

// A kept account the backend does not know (a stale save) must not lock the player out until
// the weekly date: after the refused token login the button is the WeChat login, which the
// autoplay bot ticks the box for and taps, and the main menu opens.
TEST(StartUp, AKeptAccountTheBackendDoesNotKnowLeadsToTheWeChatLogin) {
  Backend backend;
  testing_support::LogCapture log;
  startup_test::StartUpOptions options;
  options.autoplay = true;
  options.save = [](PlayerData& save) {
    save.IsGuide = false;
    save.CoreData.Set("LoginManager", fmt::format(R"({{"m_NextLoginTime":{},"m_UserID":999999}})",
                                                  TimeUtils::NowMilliseconds() + 3 * kDayMs));
  };
  StartUpScene scene(backend.BaseUrl(), options);
  ASSERT_TRUE(scene.UntilReply([] { return IsOpen("MainMenuPage"); }, 30));
  int tokenLogins = 0;
  for (const auto& [level, line] : log.Lines())
    tokenLogins += line.find("TokenLogin: logging in") != std::string::npos;
  EXPECT_EQ(tokenLogins, 1) << "one refusal, then the WeChat login";
  EXPECT_TRUE(log.Contains("WeChatLogin: logged in"));
  EXPECT_NE(ConstValue::UserID, 999999);
  EXPECT_EQ(LoginManager::Instance().Record().m_UserID, ConstValue::UserID);
}

namespace {

// A loopback server for the address lookup and one token-login reply, each after `delayMs`.
struct SlowServer {
  web_test::LocalServer server;
  SlowServer(std::string loginReply, int delayMs) {
    server.Http().Get("/ip/lookup", [delayMs](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
      res.set_content(R"(var returnCitySN = {"cip":"127.0.0.1","cid":"0","cname":"x"};)",
                      "text/plain");
    });
    server.Http().Post("/fruit/user/getUserMessage",
                       [delayMs, loginReply](const httplib::Request&, httplib::Response& res) {
                         std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
                         res.set_content(loginReply, "application/json");
                       });
    server.Start();
  }
};

startup_test::StartUpOptions TokenLoginDue() {
  startup_test::StartUpOptions options;
  options.save = [](PlayerData& save) {
    save.IsGuide = false;
    save.CoreData.Set("LoginManager", fmt::format(R"({{"m_NextLoginTime":{},"m_UserID":4242}})",
                                                  TimeUtils::NowMilliseconds() + 3 * kDayMs));
  };
  return options;
}

}  // namespace

// Headless frames run many times faster than real time; a backend that takes 300 ms for each
// reply is still well inside the login's answer time, which is wall-clock time.
TEST(StartUp, ABackendThatAnswersIn300MsLogsInAtTheFirstTry) {
  const int64_t now = TimeUtils::NowMilliseconds();
  SlowServer slow(fmt::format(R"({{"mid":7,"message":{{"code":0,"msg":"success","data":{{)"
                              R"("uid":4242,"nickName":"n","avatarUrl":"","redPacket":1,)"
                              R"("goldIngot":2,"createTime":{},"nowTime":{}}}}}}})",
                              now - 9 * kDayMs, now),
                  300);
  testing_support::LogCapture log;
  StartUpScene scene(slow.server.Url(), TokenLoginDue());
  ASSERT_TRUE(scene.UntilReply([] { return IsOpen("MainMenuPage"); }));
  EXPECT_FALSE(log.Contains("登录超时"));
  EXPECT_FALSE(log.Contains("the login failed"));
}

namespace {

// A login reply that carries no account fails the login at once with its message, rather than
// after the answer time; the button is back for another try.
void ExpectTheLoginFailsAtOnce(const std::string& reply) {
  SlowServer slow(reply, 0);
  testing_support::LogCapture log;
  StartUpScene scene(slow.server.Url(), TokenLoginDue());
  // Well inside the 15 s answer time, which a failure only at the time-out would take.
  ASSERT_TRUE(scene.UntilReply([&] { return log.Contains("the login failed"); }, 12));
  EXPECT_FALSE(log.Contains("登录超时"));
  scene.Frames(2);
  EXPECT_TRUE(Shows("账号异常"));
  EXPECT_TRUE(LoginUsable());
}

}  // namespace

TEST(StartUp, ALoginReplyWithoutDataFailsAtOnceWithItsMessage) {
  ExpectTheLoginFailsAtOnce(R"({"mid":7,"message":{"code":0,"msg":"账号异常","data":null}})");
}

TEST(StartUp, ALoginReplyWithoutAUserIdFailsAtOnceWithItsMessage) {
  ExpectTheLoginFailsAtOnce(
      R"({"mid":7,"message":{"code":0,"msg":"账号异常","data":{"nickName":"x"}}})");
}
