// Whole runs of the real executable on one data folder against one reference backend, as a
// player starts the game again and again.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TestBackend.h"

extern char** environ;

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

  // One run, ended as a player closes the game (SIGTERM: the game quits, saving) once its log
  // holds every line of `awaited`; returns its log and leaves the save on disk. The wait is
  // in wall time: the replies come in wall time however fast the frames run.
  std::string Run(const std::vector<std::string>& awaited, bool autoplay,
                  int64_t clockOffsetMs = 0) {
    if (clockOffsetMs)
      ::setenv("REDSLICE_CLOCK_OFFSET_MS", std::to_string(clockOffsetMs).c_str(), 1);
    // Every frame drawn: a frame that draws nothing takes so little time that the game would
    // spin through days of frames while it waits for the backend. The frame budget only
    // bounds a run whose awaited lines never come.
    std::vector<std::string> args = {"--headless", "--draw-all",
                                     "--frames",   "2000000",
                                     "--scale",    "0.25",
                                     "--data-dir", (m_Backend.Dir() / "game").string(),
                                     "--backend",  m_Backend.BaseUrl()};
    if (autoplay) args.push_back("--autoplay");
    const std::filesystem::path logFile = m_Backend.Dir() / "game" / "redslice.log";
    std::filesystem::remove(logFile);
    EXPECT_EQ(RunUntilLogged(args, logFile, awaited), 0);
    ::unsetenv("REDSLICE_CLOCK_OFFSET_MS");
    return ReadLog(logFile);
  }

  static std::string ReadLog(const std::filesystem::path& logFile) {
    std::ifstream in(logFile);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // The game's exit code; a run that does not log every awaited line within two minutes is
  // ended all the same (and the caller's checks on its log fail).
  static int RunUntilLogged(const std::vector<std::string>& args,
                            const std::filesystem::path& logFile,
                            const std::vector<std::string>& awaited) {
    std::vector<char*> argv = {const_cast<char*>(REDSLICE_GAME_EXE)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, REDSLICE_GAME_EXE, nullptr, nullptr, argv.data(), environ) != 0)
      return -1;
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
      if (waitpid(pid, &status, WNOHANG) == pid) return ExitCode(status);  // ended by itself
      const std::string log = ReadLog(logFile);
      if (std::all_of(awaited.begin(), awaited.end(),
                      [&](const std::string& line) { return log.find(line) != log.npos; }))
        break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(pid, SIGTERM);
    waitpid(pid, &status, 0);
    return ExitCode(status);
  }
  static int ExitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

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
  std::string first = Run({"WeChatLogin: logged in"}, true);
  EXPECT_NE(first.find("WeChatLogin: logged in"), std::string::npos) << first;
  const int64_t uid = LoginRecord().value("m_UserID", int64_t(0));
  ASSERT_GT(uid, 0);
  EXPECT_EQ(Save().value("PlayDay", -1), 1);
  for (int run = 2; run <= 4; ++run) {
    std::string log = Run({"TokenLogin: logged in"}, false);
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
  // The bot plays until a red packet is paid, so the balances are its own.
  Run({"WeChatLogin: logged in", "\"addRedPacket\":"}, true);
  const int64_t uid = LoginRecord().value("m_UserID", int64_t(0));
  const int64_t firstWeek = LoginRecord().value("m_NextLoginTime", int64_t(0));
  ASSERT_GT(uid, 0);
  const std::string today = Balances(Run({"TokenLogin: logged in"}, false), 7);
  ASSERT_FALSE(today.empty());
  std::string later = Run({"WeChatLogin: logged in"}, true, 8 * kDayMs);
  EXPECT_NE(later.find("WeChatLogin: logged in"), std::string::npos) << later;
  EXPECT_EQ(LoginRecord().value("m_UserID", int64_t(0)), uid);
  EXPECT_EQ(Balances(later, 12), today);
  // The new week is counted from the backend's clock, which the test did not move.
  EXPECT_EQ(LoginRecord().value("m_NextLoginTime", int64_t(0)), firstWeek);
}

}  // namespace
