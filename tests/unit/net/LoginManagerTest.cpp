#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include <fmt/format.h>

#include "core/TimeUtils.h"
#include "data/ConstValue.h"
#include "data/DataManager.h"
#include "engine/files/Files.h"
#include "engine/routine/Routines.h"
#include "engine/time/Time.h"
#include "net/LoginManager.h"
#include "net/MessageManager.h"
#include "net/NetManager.h"
#include "tests/support/Harness.h"

namespace {

using testing_support::LogCapture;
constexpr int64_t kDayMs = 24LL * 3600 * 1000;

// A fresh data folder in a fixed zone, so local midnights are known; `save` is applied to the
// save before the login manager reads it.
class Login : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("TZ", "Asia/Shanghai", 1);
    ::tzset();
    m_Dir = std::filesystem::temp_directory_path() / ("login-" + std::to_string(::getpid()));
    std::filesystem::remove_all(m_Dir);
    engine::Files::SetDataFolder(m_Dir.string());
  }
  // A login's watch routine ends with the run; these tests start logins without one.
  void TearDown() override {
    engine::Routines::Clear();
    std::filesystem::remove_all(m_Dir);
  }

  static LoginManager& Manager(const std::string& record = "") {
    if (!record.empty()) DataManager::Instance().PlayerData().CoreData.Set("LoginManager", record);
    return LoginManager::Instance();
  }
  static int64_t Local(int year, int month, int day, int hour, int minute) {
    return TimeUtils::ConvertTime(DateTime{year, month, day, hour, minute, 0, 0});
  }
  static std::string Reply(int mid, int64_t uid, int64_t gold, int64_t createTime, int64_t now) {
    return fmt::format(R"({{"mid":{},"message":{{"code":0,"msg":"success","data":{{"uid":{},)"
                       R"("nickName":"n","avatarUrl":"a","goldIngot":{},"createTime":{},)"
                       R"("nowTime":{}}}}}}})",
                       mid, uid, gold, createTime, now);
  }
  static int Count(const LogCapture& log, const std::string& text) {
    int n = 0;
    for (const auto& [level, line] : log.Lines()) n += line.find(text) != std::string::npos;
    return n;
  }

  std::filesystem::path m_Dir;
};

}  // namespace

TEST_F(Login, AWeChatLoginIsDueOnTheFirstRunAndOnceTheWeekIsOver) {
  struct Case {
    int64_t next;
    bool due;
    bool logged;
  };
  const int64_t now = TimeUtils::NowMilliseconds();
  LoginManager& login = Manager();
  for (const Case& c :
       {Case{-1, true, false}, Case{now + kDayMs, false, true}, Case{now - 1000, true, true}}) {
    LogCapture log;
    login.Record().m_NextLoginTime = c.next;
    EXPECT_EQ(login.NeedWeChatLogin(), c.due) << c.next;
    EXPECT_EQ(log.Contains(engine::LogLevel::Error, "下一次登录时间检测："), c.logged) << c.next;
  }
  const DateTime at = TimeUtils::ConvertTime(now + kDayMs);
  LogCapture log;
  login.Record().m_NextLoginTime = now + kDayMs;
  login.NeedWeChatLogin();
  EXPECT_TRUE(log.Contains(
      fmt::format("下一次登录时间检测：{:04}:{:02}:{:02}", at.Year, at.Month, at.Day)));
}

// At 23:59 on day D the next WeChat login is due at 00:00 of D+7 and the next day starts at
// 00:00 of D+1, local time; a day-old account is reported once to each channel, a new one
// twice.
TEST_F(Login, AWeChatReplySetsTheAccountTheWeekAndTheDay) {
  LoginManager& login = Manager();
  ASSERT_NE(login.GetLogin(LoginType::WeChat), nullptr);
  const int64_t late = Local(2026, 12, 24, 23, 59);
  for (bool fresh : {false, true}) {
    LogCapture log;
    const int64_t created = fresh ? TimeUtils::NowMilliseconds() - 1000 : late - 30 * kDayMs;
    NetManager::Instance().Internal_Receive(Reply(12, 777001, 5, created, late));
    EXPECT_EQ(ConstValue::UserID, 777001);
    EXPECT_EQ(ConstValue::Gold, 5);
    EXPECT_EQ(login.Record().m_UserID, 777001);
    EXPECT_EQ(login.Record().m_NextLoginTime, Local(2026, 12, 31, 0, 0));
    const PlayerData& save = DataManager::Instance().PlayerData();
    EXPECT_EQ(save.OfflineTime, late);
    EXPECT_EQ(save.NextDayTime, Local(2026, 12, 25, 0, 0));
    EXPECT_EQ(Count(log, "快手事件:_cust2"), fresh ? 2 : 1);
    EXPECT_EQ(Count(log, "巨量事件:_cust2"), fresh ? 2 : 1);
    EXPECT_FALSE(log.Contains("777001")) << "no log line carries the whole user id";
  }
}

// The token login applies the account but moves no WeChat login; a gold balance above 10000
// is reported once for good; the one login object subscribes once however often it is asked
// for.
TEST_F(Login, ATokenReplyAppliesTheAccountAndReportsTheBalanceOnce) {
  LoginManager& login = Manager(R"({"m_NextLoginTime":1893456000000,"m_UserID":4242})");
  ILogin* token = login.GetLogin(LoginType::Token);
  EXPECT_EQ(login.GetLogin(LoginType::Token), token);
  const int64_t now = TimeUtils::NowMilliseconds();
  LogCapture log;
  NetManager::Instance().Internal_Receive(Reply(7, 4242, 10001, now - 9 * kDayMs, now));
  NetManager::Instance().Internal_Receive(Reply(7, 4242, 10002, now - 9 * kDayMs, now));
  EXPECT_EQ(Count(log, "TokenLogin: logged in"), 2) << "one subscription, two replies";
  EXPECT_EQ(Count(log, "快手事件:_cust6"), 1);
  EXPECT_TRUE(DataManager::Instance().PlayerData().IsGetTotalMoney);
  EXPECT_EQ(ConstValue::Gold, 10002);
  EXPECT_EQ(login.Record().m_NextLoginTime, 1893456000000);
  EXPECT_EQ(login.Record().m_UserID, 4242);
}

TEST_F(Login, AnUnreadableRecordMeansAWeChatLoginAndKeepsTheRestOfTheSave) {
  DataManager::Instance().PlayerData().PlayDay = 9;
  LogCapture log;
  LoginManager& login = Manager("{\"m_NextLoginTime\":\"soon\"}");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "LoginManager"));
  EXPECT_TRUE(login.NeedWeChatLogin());
  EXPECT_EQ(DataManager::Instance().PlayerData().PlayDay, 9);
  DataManager::Instance().SaveData();
  EXPECT_EQ(*DataManager::Instance().PlayerData().CoreData.Find("LoginManager"),
            R"({"m_NextLoginTime":-1,"m_UserID":0})");
}

// The account a login brings is on disk once the login completes, before anything else writes
// the save: a game killed (or a page reloaded) at that moment still logs in by token next time.
TEST_F(Login, ACompletedLoginWritesItsAccountToTheSave) {
  struct Case {
    LoginType type;
    int mid;
    int64_t serverTime;
  };
  LoginManager& login = Manager();
  const int64_t now = TimeUtils::NowMilliseconds();
  for (const Case& c : {Case{LoginType::WeChat, 12, now - 2000}, Case{LoginType::Token, 7, now}}) {
    const std::string stamp = fmt::format("\"OfflineTime\":{}", c.serverTime);
    int called = 0;
    login.Login(c.type, EventAction<>([&] { ++called; }));
    const auto before = engine::Files::ReadAll(ConstValue::Path_Data_PlayerData);
    ASSERT_TRUE(before);
    EXPECT_EQ(before->find(stamp), std::string::npos) << *before;
    NetManager::Instance().Internal_Receive(
        Reply(c.mid, 515001, 3, now - 9 * kDayMs, c.serverTime));
    ASSERT_EQ(called, 1) << c.mid;
    const auto after = engine::Files::ReadAll(ConstValue::Path_Data_PlayerData);
    ASSERT_TRUE(after);
    EXPECT_NE(after->find(stamp), std::string::npos) << *after;
    EXPECT_NE(after->find("m_UserID\\\":515001"), std::string::npos) << *after;
  }
}

// A fixed test identity has no place in a shipped game: only a development build has it.
TEST_F(Login, TheEditorLoginExistsOnlyInDevelopmentBuilds) {
  LogCapture log;
  int called = 0;
  Manager().Login(LoginType::Editor, EventAction<>([&] { ++called; }));
#ifdef REDSLICE_EDITOR_LOGIN
  EXPECT_EQ(called, 1);
  EXPECT_EQ(ConstValue::UserID, 100013);
  EXPECT_EQ(ConstValue::Channel, "kuaishou");
#else
  EXPECT_EQ(called, 0);
  EXPECT_EQ(ConstValue::UserID, 0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "EditorLogin is not built into this game"));
#endif
}

// The backend's forced exit leaves through the quit path like any other, so the save is
// written; the user id and address in requests reach the log only masked.
TEST_F(Login, ForcedExitWritesTheSaveAndRequestsAreLoggedMasked) {
  engine::AppConfig config;
  config.frames = 300;
  auto app = testing_support::StartHeadless(config);
  DataManager::Instance().PlayerData().PlayDay = 5;
  MessageManager::Instance();
  LogCapture log;
  MessageManager::Instance().C2S_TokenLogin("Login", "Login_android_20211029", "risk", 123456789);
  EXPECT_TRUE(log.Contains("\"uid\":\"***89\""));
  EXPECT_FALSE(log.Contains("123456789"));
  app->AddHook(engine::Application::Phase::Animate, [] {
    if (engine::Time::FrameCount() == 5)
      NetManager::Instance().Internal_Receive(R"({"mid":11,"message":{"code":501,"msg":"bye"}})");
  });
  EXPECT_EQ(app->Run(), 0);
  EXPECT_LT(engine::Time::FrameCount(), 300);
  const auto text = engine::Files::ReadAll(ConstValue::Path_Data_PlayerData);
  ASSERT_TRUE(text);
  EXPECT_NE(text->find("\"PlayDay\":5"), std::string::npos);
}
