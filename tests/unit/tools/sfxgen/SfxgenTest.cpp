/*
 * Measures the sound clips the build generated and runs the sfxgen program itself. The clip tests
 * load each file through WavFile and check its format, length, loudness and edges; the run tests
 * compare a fresh output folder with the build's, byte for byte, and try bad command lines. The
 * table of clips drives both, giving one set of clip tests per row and the exact set of file names
 * a run must write. The build's clips have to exist before these tests start.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <string>

#include "WavFile.h"

namespace fs = std::filesystem;

namespace {

struct ClipCase {
  const char* name;   // as the game asks for it
  const char* label;  // for test names, which must be ASCII
  int channels;
  double minSeconds;
  double maxSeconds;
  bool loops;  // music, played over and over
};

// Adding or renaming a clip in the generator needs the same change here, or the comparison of file
// names fails. The length bounds are inclusive.
const ClipCase kClips[] = {
    {"按钮点击", "ButtonClick", 1, 0.04, 0.1, false},
    {"投掷", "Throw", 1, 0.25, 0.4, false},
    {"切到炸弹", "BombSliced", 1, 1.0, 1.5, false},
    {"红包切开音效", "RedPacketSliced", 1, 0.5, 0.7, false},
    {"飞溅3", "Splash3", 1, 0.3, 0.4, false},
    {"飞溅4", "Splash4", 1, 0.3, 0.4, false},
    {"获得金币，元宝", "CoinsGained", 1, 0.7, 0.9, false},
    {"倒计时", "Countdown", 1, 0.15, 0.25, false},
    {"计时结束游戏开始", "CountdownOver", 1, 0.6, 0.8, false},
    {"BGM1-2", "MainTheme", 2, 20.0, 40.0, true},
    {"失败", "Defeat", 2, 20.0, 40.0, true},
    {"变节奏", "ChangeOfRhythm", 2, 20.0, 40.0, true},
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// ClipCase.
void PrintTo(const ClipCase& clip, std::ostream* os) {
  *os << clip.label;
}

// The largest positive 16-bit sample. The limits below are fractions of it.
constexpr int kFullScale = 32767;

// Where the build's sfxgen_audio target wrote the clips.
const fs::path kGeneratedAudios = SFXGEN_AUDIO_DIR;

std::string readAll(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The code stays at -1 if the program could not be started or did not exit normally, which matches
// none of the expected codes.
struct RunResult {
  int exitCode = -1;
  std::string output;  // stdout and stderr
};

// The arguments go to the shell as they are, so callers must quote paths themselves.
RunResult runSfxgen(const std::string& arguments) {
  RunResult result;
  const std::string command = std::string("'") + SFXGEN_EXE + "' " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return result;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe)) result.output += buffer;
  // The output is read to its end before closing. pclose returns a wait status, not the exit code,
  // so it has to be unpacked.
  const int status = pclose(pipe);
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  return result;
}

// A scratch folder of this test process, removed afterwards.
class ScratchDir {
 public:
  // The process id keeps parallel test processes apart, but two of these alive in one process
  // would share a folder. Clearing first removes what an earlier process with the same id may have
  // left.
  ScratchDir() : m_path(fs::temp_directory_path() / ("sfxgen_test_" + std::to_string(getpid()))) {
    fs::remove_all(m_path);
    fs::create_directories(m_path);
  }
  ~ScratchDir() { fs::remove_all(m_path); }
  const fs::path& path() const { return m_path; }

 private:
  fs::path m_path;
};

class SfxgenClipTest : public testing::TestWithParam<ClipCase> {
 protected:
  void SetUp() override {
    m_wav = WavFile::read(kGeneratedAudios / (std::string(GetParam().name) + ".wav"));
    // A fatal failure in SetUp makes googletest skip the test body, so the bodies can rely on a
    // well-formed file.
    ASSERT_EQ(m_wav.problem, "");
  }
  WavFile m_wav;
};

TEST_P(SfxgenClipTest, IsPcm16At44100OfTheExpectedShapeAndLength) {
  EXPECT_EQ(m_wav.sampleRate, 44100);
  EXPECT_EQ(m_wav.channels, GetParam().channels);
  EXPECT_GE(m_wav.seconds(), GetParam().minSeconds);
  EXPECT_LE(m_wav.seconds(), GetParam().maxSeconds);
}

// Checked per channel, so a silent or shifted side of a stereo clip cannot hide behind the other.
// The peak must lie between 8191.75 and 31128.65, and the mean within about 65.5 of zero.
TEST_P(SfxgenClipTest, IsAudibleButStaysClearOfFullScaleAndDc) {
  for (const auto& channel : m_wav.samples) {
    int peak = 0;
    double sum = 0.0;
    for (std::int16_t s : channel) {
      peak = std::max(peak, std::abs(static_cast<int>(s)));
      sum += s;
    }
    EXPECT_LT(peak, kFullScale * 0.95) << "too close to clipping";
    EXPECT_GT(peak, kFullScale * 0.25) << "too quiet";
    EXPECT_LT(std::fabs(sum / static_cast<double>(channel.size())), kFullScale * 0.002)
        << "DC offset";
  }
}

// Largest step between neighbouring samples among the `span` steps before the end and after
// the start: what the sound itself does around a loop point.
int stepsAroundJunction(const std::vector<std::int16_t>& s, std::size_t span) {
  int largest = 0;
  // A span of 32 compares 31 steps at each end. The channel must hold at least `span` samples, or
  // the indexes from the end run below zero.
  for (std::size_t i = 0; i + 1 < span; ++i) {
    largest = std::max(largest, std::abs(s[i + 1] - s[i]));
    largest = std::max(largest, std::abs(s[s.size() - 1 - i] - s[s.size() - 2 - i]));
  }
  return largest;
}

TEST_P(SfxgenClipTest, EdgesJoinWithoutAClick) {
  for (const auto& channel : m_wav.samples) {
    // Makes front and back valid and keeps the two 32-sample windows from overlapping.
    ASSERT_GT(channel.size(), 64u);
    const int jump = std::abs(channel.back() - channel.front());
    // If the largest nearby step is 100, a loop may jump by up to 216. The second limit, about
    // 1638, still holds when the music around the junction is itself steep.
    if (GetParam().loops) {
      // Going round, the last sample is followed by the first: no bigger step than the music
      // makes on either side of it, and never a jump a listener would hear as a click.
      EXPECT_LE(jump, 2 * stepsAroundJunction(channel, 32) + 16);
      EXPECT_LT(jump, kFullScale * 0.05);
    } else {
      // A one-shot sound starts from and returns to silence, so both ends must lie within 16 of
      // zero.
      EXPECT_LE(std::abs(channel.front()), 16) << "starts with a click";
      EXPECT_LE(std::abs(channel.back()), 16) << "ends with a click";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryClip, SfxgenClipTest, testing::ValuesIn(kClips),
                         [](const testing::TestParamInfo<ClipCase>& param) {
                           // Test names cannot carry the Chinese file names, so the label is used.
                           return std::string(param.param.label);
                         });

TEST(SfxgenRunTest, RegeneratesTheSameBytesAndNothingElse) {
  ScratchDir scratch;
  // The folder does not exist yet; the program has to create it.
  const fs::path out = scratch.path() / "Audios";
  const RunResult run = runSfxgen("'" + out.string() + "'");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::set<std::string> expected;
  for (const ClipCase& clip : kClips) expected.insert(std::string(clip.name) + ".wav");
  std::set<std::string> written;
  for (const auto& entry : fs::directory_iterator(out)) written.insert(entry.path().filename());
  // Comparing sets catches a missing clip as well as an extra file.
  EXPECT_EQ(written, expected);
  for (const std::string& file : expected) {
    const std::string fresh = readAll(out / file);
    // readAll gives an empty string for a file it cannot open, so without this two unreadable
    // files would count as equal.
    EXPECT_FALSE(fresh.empty()) << file;
    // A plain comparison keeps the binary content out of the failure message.
    EXPECT_TRUE(fresh == readAll(kGeneratedAudios / file)) << file << " differs between runs";
  }
}

TEST(SfxgenRunTest, RefusesBadInvocationsWithAMessage) {
  ScratchDir scratch;
  const fs::path blocker = scratch.path() / "plain-file";
  // The temporary stream closes at the end of the statement, so the file is there before the
  // program runs. No folder can be made beneath a plain file, which provokes the exit code 1 case.
  std::ofstream(blocker) << "not a folder";
  const struct {
    std::string arguments;
    int exitCode;
    std::string message;
  } cases[] = {
      {"", 2, "usage: sfxgen OUTPUT_DIR"},
      {"one two", 2, "usage: sfxgen OUTPUT_DIR"},
      {"--help", 2, "usage: sfxgen OUTPUT_DIR"},
      {"''", 2, "usage: sfxgen OUTPUT_DIR"},
      {"'" + (blocker / "Audios").string() + "'", 1, "sfxgen: "},
  };
  for (const auto& c : cases) {
    const RunResult run = runSfxgen(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << c.arguments << ": " << run.output;
  }
}

}  // namespace
