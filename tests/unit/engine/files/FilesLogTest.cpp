/*
 * Covers whole-file reads and atomic writes, the log's several outputs, and text assets loaded by
 * a routine, working on real files in a temporary folder. Each log test watches the output it is
 * about: a pipe in place of stderr, an added sink, or the log file. The resource test also needs a
 * running app, because its load completes only as frames pass. Data folder, sinks and log file are
 * global to the process, so a test that adds a sink or sets a log file undoes it.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/files/Files.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "engine/routine/Routines.h"
#include "engine/scene/World.h"
#include "tests/support/Harness.h"

using namespace engine;

namespace {

// One folder per process, not emptied between calls, so a test must overwrite or remove any file
// whose old content would matter.
std::string TempFolder() {
  auto dir =
      std::filesystem::temp_directory_path() / ("redslice-files-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir.string();
}

}  // namespace

TEST(Files, AtomicWriteReplacesWholeOrNotAtAll) {
  Files::SetDataFolder(TempFolder());
  const std::string path = Files::DataPath("save.json");
  ASSERT_TRUE(Files::WriteAtomic(path, "old"));
  ASSERT_TRUE(Files::WriteAtomic(path, "new"));
  EXPECT_EQ(Files::ReadAll(path).value(), "new");

  testing_support::LogCapture log;
  // The failure falls on the step that puts the new content in place, so the target must still
  // read as before and no .tmp file may remain.
  Files::FailNextRenameForTesting();
  EXPECT_FALSE(Files::WriteAtomic(path, "torn"));
  EXPECT_EQ(Files::ReadAll(path).value(), "new") << "a failed write leaves the previous file";
  EXPECT_FALSE(Files::Exists(path + ".tmp"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "save.json"));

  // A missing parent folder makes the write return false; a missing file makes the read return an
  // empty optional.
  EXPECT_FALSE(Files::WriteAtomic(Files::DataPath("no/such/folder/x"), "x"));
  EXPECT_FALSE(Files::ReadAll(Files::DataPath("missing")));
}

// Whole files of every kind: empty, binary with zero bytes, large, and a /proc file whose
// length reads as zero.
TEST(Files, ReadAllReadsEveryByte) {
  Files::SetDataFolder(TempFolder());
  std::string large(3 << 20, 'x');
  large[12345] = '\0';
  // The explicit length 3 matters: built from the bare literal, the string would stop at the zero
  // byte and hold only the a.
  for (const std::string& content : {std::string(), std::string("a\0b", 3), large}) {
    SCOPED_TRACE(content.size());
    ASSERT_TRUE(Files::WriteAtomic(Files::DataPath("bytes"), content));
    EXPECT_EQ(Files::ReadAll(Files::DataPath("bytes")).value(), content);
  }
  const auto status = Files::ReadAll("/proc/self/status");
  ASSERT_TRUE(status);
  EXPECT_NE(status->find("VmRSS"), std::string::npos);
}

TEST(Log, ColourTagsBecomeTerminalColoursOrPlainText) {
  // Six hex digits become three decimal numbers, so 00FCFF gives 0, 252, 255, and two further
  // digits for alpha are dropped. A colour name is not translated and stays in the text, yet its
  // closing tag is still replaced or removed.
  struct Case {
    const char* in;
    const char* ansi;
    const char* plain;
  } cases[] = {
      {"<color=#00FCFF>net</color> ok", "\x1b[38;2;0;252;255mnet\x1b[0m ok", "net ok"},
      {"<color=#FF0000AA>x</color>", "\x1b[38;2;255;0;0mx\x1b[0m", "x"},
      {"<color=red>x</color>", "<color=red>x\x1b[0m", "<color=red>x"},
      {"no tags", "no tags", "no tags"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Log::TranslateColorTags(c.in, true), c.ansi);
    EXPECT_EQ(Log::TranslateColorTags(c.in, false), c.plain);
  }
}

// Redirected into a pipe (as CI and log collectors do), stderr gets plain lines.
TEST(Log, TheConsoleGetsColourCodesOnlyOnATerminal) {
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  // Flushed before the swap so that text buffered earlier goes to the real stderr and not into the
  // pipe.
  std::fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  dup2(pipeEnds[1], STDERR_FILENO);
  Log::Error("<color=#FF0000>red</color> and plain");
  Log::Warning("second");
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  // With stderr restored, this is the last write end. Left open, it would make the read below wait
  // forever if nothing had been logged, instead of returning 0.
  close(pipeEnds[1]);
  char buffer[256];
  const ssize_t n = read(pipeEnds[0], buffer, sizeof buffer);
  close(pipeEnds[0]);
  EXPECT_EQ(std::string(buffer, n > 0 ? size_t(n) : 0),
            "[error] red and plain\n[warning] second\n");
  EXPECT_EQ(Log::ConsoleLine(engine::LogLevel::Error, "x", true),
            "\x1b[31m[error]\x1b[0m x\x1b[0m");
}

// Lines are formatted in a stack buffer: lines of every length around its size reach a sink
// whole, and a sink that itself logs gets its own line without spoiling the outer one.
TEST(Log, LinesOfEveryLengthReachTheSinksWhole) {
  std::vector<std::string> got;
  const int id = Log::AddSink([&](LogLevel level, std::string_view line) {
    got.emplace_back(line);
    // Only a warning logs again, so the inner Info line does not set off another.
    if (level == LogLevel::Warning) Log::Info("inner {}", got.size());
  });
  // The bar and the number lengthen the line beyond the body: 512 letters give 516 characters.
  for (const size_t length : {size_t(0), size_t(511), size_t(512), size_t(513), size_t(5000)}) {
    SCOPED_TRACE(length);
    got.clear();
    const std::string body(length, 'q');
    Log::Error("{}|{}", body, length);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], body + "|" + std::to_string(length));
  }
  got.clear();
  const std::string outer(700, 'w');
  Log::Warning("{}", outer);
  Log::RemoveSink(id);
  // The sink stores the outer line before it logs, so the size is already 1 when the inner line is
  // formatted.
  EXPECT_EQ(got, (std::vector<std::string>{outer, "inner 1"}));
}

// Appended to on every start, the file would grow without end (and be copied whole into the
// browser's storage on every save).
TEST(Log, AFileGrownLargeIsKeptAsideAndANewOneBegun) {
  const std::string path = TempFolder() + "/grown.log";
  const std::string old = path + ".old";
  // Removed so that the size check below cannot be met by a leftover file.
  std::filesystem::remove(old);
  std::FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  const std::string line(1023, 'x');
  // 1023 letters and a newline make 1024 bytes, and 600 such lines make 614,400.
  for (int i = 0; i < 600; ++i) std::fprintf(f, "%s\n", line.c_str());
  std::fclose(f);
  const auto grown = std::filesystem::file_size(path);

  Log::SetFile(path);
  Log::Info("after the start");
  Log::SetFile("");
  EXPECT_EQ(std::filesystem::file_size(old), grown);
  EXPECT_EQ(Files::ReadAll(path).value_or(""), "[info] after the start\n");

  Log::SetFile(path);  // a small file is appended to
  Log::Info("second start");
  Log::SetFile("");
  EXPECT_EQ(Files::ReadAll(path).value_or(""), "[info] after the start\n[info] second start\n");
  // The unchanged size shows that the small log was not moved over the older one.
  EXPECT_EQ(std::filesystem::file_size(old), grown);
}

TEST(Resources, AsyncLoadCompletesInALaterFrameFromTheCache) {
  testing_support::HeadlessApp app;
  const std::string root = TempFolder();
  std::filesystem::create_directories(root + "/Configs");
  ASSERT_TRUE(Files::WriteAtomic(root + "/Configs/Table.json", "[1,2]"));
  Resources::SetRoots({root});
  struct Host : Component {};
  Host& host = World::Get().CreateObject("host").AddComponent<Host>();
  std::shared_ptr<TextAsset> got;
  // The target goes in as a parameter, not a capture: captures live in the lambda object, a
  // temporary gone after this statement, while parameters are kept in the coroutine's frame.
  Routines::Start(host, [](std::shared_ptr<TextAsset>& out) -> Routine {
    out = co_await Resources::LoadAsync<TextAsset>("Configs/Table");
  }(got));
  EXPECT_FALSE(got);
  app.Frames(2);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->text, "[1,2]");
  // Compares pointers, so equal text from a second read would not pass.
  EXPECT_EQ(Resources::Load<TextAsset>("Configs/Table"), got) << "loaded once, cached";
}
