// Whole runs of the real executable on one data folder against one reference backend, as a
// player starts the game again and again.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "tests/support/TestBackend.h"

namespace {

constexpr int64_t kDayMs = 24LL * 3600 * 1000;

int LocalDay() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_year * 400 + local.tm_yday;
}

class StartUpRuns : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_Backend.Running());
    std::filesystem::create_directories(m_Backend.Dir() / "game");
  }
  void TearDown() override { ::unsetenv("REDSLICE_CLOCK_OFFSET_MS"); }

  // One run to its frame budget; returns its log and leaves the save on disk.
  // `frames` leaves room for the replies, which come in wall time however fast the frames run.
  std::string Run(int frames, bool autoplay, int64_t clockOffsetMs = 0) {
    if (clockOffsetMs)
      ::setenv("REDSLICE_CLOCK_OFFSET_MS", std::to_string(clockOffsetMs).c_str(), 1);
    // Every frame drawn: a frame that draws nothing takes so little time that the exchanges
    // with the backend would span far more frames than a player's run has.
    std::vector<std::string> args = {"--headless", "--draw-all",
                                     "--frames",   std::to_string(frames),
                                     "--scale",    "0.25",
                                     "--data-dir", (m_Backend.Dir() / "game").string(),
                                     "--backend",  m_Backend.BaseUrl()};
    if (autoplay) args.push_back("--autoplay");
    const std::filesystem::path logFile = m_Backend.Dir() / "game" / "redslice.log";
    std::filesystem::remove(logFile);
    EXPECT_EQ(redslice::backend::RunToExit(REDSLICE_GAME_EXE, args), 0);
    ::unsetenv("REDSLICE_CLOCK_OFFSET_MS");
    std::ifstream in(logFile);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  nlohmann::json Save() const {
    std::ifstream in(m_Backend.Dir() / "game" / "PlayerData.json");
    return nlohmann::json::parse(in, nullptr, false);
  }
  nlohmann::json LoginRecord() const {
    return nlohmann::json::parse(Save()["CoreData"].value("LoginManager", "null"), nullptr, false);
  }

  // The red-packet and gold balances of the logged reply `mid` ("" when there is none).
  static std::string Balances(const std::string& log, int mid) {
    const std::regex reply("\"mid\":" + std::to_string(mid) +
                           ".*\"redPacket\":(\\d+),\"goldIngot\":(\\d+)");
    std::smatch m;
    return std::regex_search(log, m, reply) ? m[1].str() + "/" + m[2].str() : "";
  }

  testing_support::TestBackend m_Backend{"startup-runs"};
};

// A new player's first run needs the tap; every later run on the same day logs in silently
// by token (nobody taps), and the day change ran only on the first.
TEST_F(StartUpRuns, LaterRunsOfTheDayLogInSilentlyAndCountNoNewDay) {
  const int startDay = LocalDay();
  std::string first = Run(450, true);
  EXPECT_NE(first.find("WeChatLogin: logged in"), std::string::npos) << first;
  const int64_t uid = LoginRecord().value("m_UserID", int64_t(0));
  ASSERT_GT(uid, 0);
  EXPECT_EQ(Save().value("PlayDay", -1), 1);
  for (int run = 2; run <= 4; ++run) {
    std::string log = Run(450, false);
    EXPECT_NE(log.find("TokenLogin: logged in"), std::string::npos) << "run " << run << "\n" << log;
    EXPECT_EQ(log.find("WeChatLogin"), std::string::npos) << "run " << run;
    EXPECT_EQ(LoginRecord().value("m_UserID", int64_t(0)), uid);
  }
  if (LocalDay() == startDay) {  // a run across midnight counts a day, rightly
    EXPECT_EQ(Save().value("PlayDay", -1), 1);
  }
}

// A week later the WeChat login is due again; the device keeps its account and balances
// (the native layer's device identity, mapped to one account by the backend).
TEST_F(StartUpRuns, AWeekLaterTheWeChatLoginKeepsTheAccount) {
  Run(600, true);  // the bot plays a while, so the balances are its own
  const int64_t uid = LoginRecord().value("m_UserID", int64_t(0));
  const int64_t firstWeek = LoginRecord().value("m_NextLoginTime", int64_t(0));
  ASSERT_GT(uid, 0);
  const std::string today = Balances(Run(450, false), 7);
  ASSERT_FALSE(today.empty());
  std::string later = Run(450, true, 8 * kDayMs);
  EXPECT_NE(later.find("WeChatLogin: logged in"), std::string::npos) << later;
  EXPECT_EQ(LoginRecord().value("m_UserID", int64_t(0)), uid);
  EXPECT_EQ(Balances(later, 12), today);
  // The new week is counted from the backend's clock, which the test did not move.
  EXPECT_EQ(LoginRecord().value("m_NextLoginTime", int64_t(0)), firstWeek);
}

}  // namespace
