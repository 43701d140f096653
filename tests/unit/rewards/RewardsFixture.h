#pragma once
// A fresh data folder per test, the fixture tables, and a restart: the same test run again in a
// new process that reads the folder's save (REDSLICE_REWARDS_FOLDER tells it which).
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/FileUtils.h"
#include "engine/files/Files.h"
#include "engine/resources/Resources.h"
#include "tests/support/Harness.h"

namespace rewards_test {

class RewardsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Resources::SetRoots(
        {std::string(std::getenv("REDSLICE_SOURCE_DIR")) + "/tests/unit/rewards/fixtures",
         std::getenv("REDSLICE_RESOURCES")});
    const char* given = std::getenv("REDSLICE_REWARDS_FOLDER");
    restarted = given != nullptr;
    folder = restarted ? std::filesystem::path(given)
                       : std::filesystem::temp_directory_path() /
                             ("redslice-rewards-" + std::to_string(::getpid()));
    if (!restarted) std::filesystem::remove_all(folder);
    engine::Files::SetDataFolder(folder.string());
  }
  void TearDown() override {
    if (!restarted) std::filesystem::remove_all(folder);
  }

  // A save holding only this CoreData object (JSON text of key → record text).
  void WriteSave(const std::string& coreData) {
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(
        FileUtils::CreateFile((folder / "PlayerData.json").string(),
                              R"({"NextDayTime":9999999999999,"CoreData":)" + coreData + "}"));
  }

  // Runs the current test again in a new process on this folder; true when it passed there.
  bool Restart() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter =
        std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
    const pid_t child = fork();
    if (child == 0) {
      setenv("REDSLICE_REWARDS_FOLDER", folder.c_str(), 1);
      execl("/proc/self/exe", "/proc/self/exe", filter.c_str(), static_cast<char*>(nullptr));
      std::_Exit(3);
    }
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  std::filesystem::path folder;
  bool restarted = false;
  testing_support::LogCapture log;
};

}  // namespace rewards_test
