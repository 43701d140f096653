// A session recorded against the reference backend by the real executable (the bot playing,
// a scripted finger withdrawing) replays offline to the same save and the same last frame; a
// reply altered in the file is found at the frame it arrived; broken files are refused.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "tests/support/TestBackend.h"

namespace session_test {
namespace {

namespace fs = std::filesystem;

constexpr int kFrames = 3000;  // 200 s of play at 15 frames per second
constexpr int kLastFrame = kFrames - 1;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void Write(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

struct Outcome {
  int code = -1;
  std::string err;
};

class SessionReplay : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Dir = fs::temp_directory_path() /
            ("redslice-session-" +
             std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
             std::to_string(getpid()));
    fs::remove_all(m_Dir);
    fs::create_directories(m_Dir);
  }
  void TearDown() override { fs::remove_all(m_Dir); }

  // The game with these options, headless at a quarter of the design size.
  Outcome Game(const std::string& options, const std::string& name) {
    const fs::path err = m_Dir / (name + ".err");
    const std::string command = std::string(REDSLICE_EXE) + " --headless --scale 0.25 " + options +
                                " >" + (m_Dir / (name + ".out")).string() + " 2>" + err.string();
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Read(err)};
  }

  // The bot plays two levels and more, opening the red-packet offers; a scripted finger opens
  // the withdraw panel from the menu's counter, picks the 0.3 yuan red-packet option and
  // withdraws before the bot would close the panel. Replies arrive on wall time, so what is on
  // screen at a given game second varies between live runs: the finger tries every 20 s.
  fs::path Record(testing_support::TestBackend& backend) {
    std::string taps;
    for (int second = 60; second < kFrames / 15; second += 20)
      taps += fmt::format(
          "{0}.0 down 558 108\n{0}.1 up 558 108\n{0}.5 down 228 1088\n{0}.6 up 228 1088\n"
          "{0}.9 down 452 1520\n{1}.0 up 452 1520\n",
          second, second + 1);
    const fs::path script = m_Dir / "withdraw.txt";
    Write(script, taps);
    fs::remove_all(m_Dir / "live");
    const fs::path session = m_Dir / "session.jsonl";
    const Outcome run = Game(
        "--autoplay --input " + script.string() + " --frames " + std::to_string(kFrames) +
            " --data-dir " + (m_Dir / "live").string() + " --backend " + backend.BaseUrl() +
            " --risk-key " + backend.KeyPath() + " --record " + session.string() +
            " --screenshot " + std::to_string(kLastFrame) + ":" + (m_Dir / "live.png").string(),
        "record");
    EXPECT_EQ(run.code, 0) << run.err;
    return session;
  }

  // A recording against a fresh backend whose text shows what the test needs. A live run
  // on a loaded machine may miss it (its replies come on wall time while the game runs many
  // times faster: a login can time out, a claim come too soon), so up to three are made.
  fs::path RecordShowing(const std::function<bool(const std::string&)>& holds) {
    fs::path session;
    for (int attempt = 0; attempt < 3; ++attempt) {
      testing_support::TestBackend backend("session-" + std::to_string(attempt));
      if (!backend.Running()) continue;
      session = Record(backend);
      if (holds(Read(session))) break;
    }  // the backend is gone: the replay has nothing to talk to
    return session;
  }

  Outcome Replay(const fs::path& session, const std::string& name) {
    return Game("--replay " + session.string() + " --data-dir " + (m_Dir / name).string() +
                    " --screenshot " + std::to_string(kLastFrame) + ":" +
                    (m_Dir / (name + ".png")).string(),
                name);
  }

  fs::path m_Dir;
};

TEST_F(SessionReplay, AnAutoplaySessionReplaysOfflineToTheSameSaveAndTheSameLastFrame) {
  const fs::path session = RecordShowing([](const std::string& text) {
    return text.find("fruit/withdrawDeposit/returnMoney") != std::string::npos;
  });
  const std::string text = Read(session);
  EXPECT_NE(text.find("fruit/user/login"), std::string::npos);
  EXPECT_NE(text.find("fruit/user/getReward"), std::string::npos) << "an offer opened";
  EXPECT_NE(text.find("fruit/withdrawDeposit/returnMoney"), std::string::npos) << "a withdraw";
  EXPECT_NE(text.find("\"t\":\"answer\""), std::string::npos) << "native answers";
  const std::string save = Read(m_Dir / "live/PlayerData.json");
  const std::smatch level = [&] {
    std::smatch m;
    std::regex_search(save, m, std::regex(R"(m_LevelID\\":(\d+))"));
    return m;
  }();
  ASSERT_FALSE(level.empty()) << save;
  EXPECT_GE(std::stoi(level[1]), 3) << "two levels cleared";

  const Outcome replay = Replay(session, "replayed");
  EXPECT_EQ(replay.code, 0) << replay.err;
  EXPECT_EQ(Read(m_Dir / "replayed/PlayerData.json"), save) << "the same save, byte for byte";
  const std::string live = Read(m_Dir / "live.png");
  ASSERT_FALSE(live.empty());
  EXPECT_TRUE(Read(m_Dir / "replayed.png") == live) << "the same pixels in the last frame";
}

TEST_F(SessionReplay, AReplyAlteredInTheFileIsReportedAtTheFrameItArrived) {
  // The login's reply (mid 12) with the next account id: the game takes the account in the
  // frame the reply arrives, and a later total cannot hide it (a grant's amount can be: a
  // withdraw's reply brings the balance the backend holds). Lines are searched by hand (a
  // regular expression over a whole session overflows the stack).
  const std::string login = "{\\\"mid\\\":12,";
  const std::string key = "\\\"uid\\\":";
  const fs::path session =
      RecordShowing([&](const std::string& text) { return text.find(login) != std::string::npos; });
  std::string text = Read(session);
  size_t line = 0, at = std::string::npos;
  for (; line < text.size(); line = text.find('\n', line) + 1) {
    const size_t end = text.find('\n', line);
    const std::string_view row(text.data() + line, end - line);
    if (row.find("\"t\":\"reply\"") == std::string_view::npos ||
        row.find(login) == std::string_view::npos)
      continue;
    if (size_t k = row.find(key); k != std::string_view::npos) {
      at = line + k + key.size();
      break;
    }
  }
  ASSERT_NE(at, std::string::npos) << "a login was recorded";
  const std::string frame = text.substr(line + 5, text.find(',', line) - line - 5);
  const size_t digits = text.find_first_not_of("0123456789", at) - at;
  text.replace(at, digits, std::to_string(std::stoll(text.substr(at, digits)) + 1));
  Write(session, text);

  const Outcome replay = Replay(session, "altered");
  EXPECT_EQ(replay.code, 3) << "the reply of frame " << frame << " altered: " << replay.err;
  EXPECT_NE(replay.err.find("diverges from the recording at frame " + frame + ":"),
            std::string::npos)
      << replay.err;
}

TEST_F(SessionReplay, ACutShortOrMalformedFileIsRefusedWithExitCodeTwo) {
  // A short session of its own: no backend answers (the lookup is refused), so it needs none.
  const fs::path good = m_Dir / "good.jsonl";
  const Outcome recorded = Game("--frames 45 --data-dir " + (m_Dir / "live").string() +
                                    " --backend http://127.0.0.1:9/ --record " + good.string(),
                                "record");
  ASSERT_EQ(recorded.code, 0) << recorded.err;
  const std::string text = Read(good);
  const size_t lastLine = text.rfind('\n', text.size() - 2) + 1;
  const size_t firstLine = text.find('\n') + 1;
  struct Case {
    const char* name;
    std::string text;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"without its end line", text.substr(0, lastLine), "ends without its end line"},
      {"cut inside a line", text.substr(0, text.size() - 5), "line"},
      {"a line that is no JSON",
       text.substr(0, firstLine) + "{\"f\":3,\"t\":\n" + text.substr(firstLine),
       "not a JSON object"},
      {"an unknown entry",
       text.substr(0, firstLine) + "{\"f\":3,\"t\":\"teleport\"}\n" + text.substr(firstLine),
       "unknown entry"},
      {"frames going back",
       text.substr(0, lastLine) + "{\"f\":1,\"t\":\"clock\",\"v\":5}\n" + text.substr(lastLine),
       "comes after a later one"},
      {"another kind of file", "{\"hello\":1}\n" + text.substr(firstLine), "not a Redslice"},
      {"empty", "", "empty file"},
  };
  for (const Case& c : cases) {
    const fs::path bad = m_Dir / "bad.jsonl";
    Write(bad, c.text);
    const Outcome run = Replay(bad, "bad");
    EXPECT_EQ(run.code, 2) << c.name << ": " << run.err;
    EXPECT_NE(run.err.find("cannot replay"), std::string::npos) << c.name << ": " << run.err;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << c.name << ": " << run.err;
    EXPECT_FALSE(fs::exists(m_Dir / "bad/PlayerData.json")) << c.name << ": nothing ran";
  }
  const Outcome replay = Replay(good, "replayed");
  EXPECT_EQ(replay.code, 0) << "the file as written replays: " << replay.err;
}

}  // namespace
}  // namespace session_test
