#include "engine/log/Log.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

namespace engine {
namespace {

struct LogState {
  // The deleter closes the file whenever the pointer is reset or destroyed.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file{nullptr, &std::fclose};
  std::vector<std::pair<int, Log::Sink>> sinks;
  // Ids only count up, so removing an old id twice can't hit a newer sink.
  int nextSink = 1;
  bool console = true;
};

LogState& State() {
  // Built on first use, so logging also works from the initialisers of other static objects.
  static LogState state;
  return state;
}

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "?";
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Parses "#RRGGBB" or "#RRGGBBAA" at the start of s; returns the RGB or -1.
long ParseHexColor(std::string_view s) {
  // Seven characters are the # and six digits; anything after them is ignored, including an alpha
  // pair.
  if (s.size() < 7 || s[0] != '#') return -1;
  long rgb = 0;
  for (size_t i = 1; i < 7; ++i) {
    int d = HexDigit(s[i]);
    if (d < 0) return -1;
    rgb = rgb * 16 + d;
  }
  return rgb;
}

}  // namespace

std::string Log::TranslateColorTags(std::string_view text, bool ansi) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (text.compare(i, 7, "<color=") == 0) {
      size_t close = text.find('>', i);
      // For "<color=#00FCFF>" the substring starts at the #, giving the components 0, 252 and 255.
      // An unclosed tag or a bad colour gives -1, and the text is then copied through unchanged.
      long rgb = close == std::string_view::npos ? -1 : ParseHexColor(text.substr(i + 7));
      if (rgb >= 0) {
        if (ansi) out += fmt::format("\x1b[38;2;{};{};{}m", rgb >> 16, (rgb >> 8) & 255, rgb & 255);
        i = close + 1;
        continue;
      }
    } else if (text.compare(i, 8, "</color>") == 0) {
      // This resets all attributes, so closing an inner tag does not bring back an outer tag's
      // colour.
      if (ansi) out += "\x1b[0m";
      i += 8;
      continue;
    }
    out += text[i++];
  }
  return out;
}

std::string Log::ConsoleLine(LogLevel level, std::string_view message, bool ansi) {
  if (!ansi) return fmt::format("[{}] {}", LevelName(level), TranslateColorTags(message, false));
  const char* tint = level == LogLevel::Error     ? "\x1b[31m"
                     : level == LogLevel::Warning ? "\x1b[33m"
                                                  : "";
  // The first reset keeps the level tint off the message; the last one stops an unclosed tag from
  // colouring later lines.
  return fmt::format("{}[{}]\x1b[0m {}\x1b[0m", tint, LevelName(level),
                     TranslateColorTags(message, true));
}

void Log::Write(LogLevel level, std::string_view message) {
  LogState& s = State();
  if (s.console) {
    // Asked per line: stderr may be redirected while the game runs (tests do).
    const std::string line = ConsoleLine(level, message, isatty(STDERR_FILENO) == 1);
    std::fprintf(stderr, "%s\n", line.c_str());
  }
  if (s.file) {
    std::string plain = TranslateColorTags(message, false);
    std::fprintf(s.file.get(), "[%s] %s\n", LevelName(level), plain.c_str());
    // Flushed per line so that lines already logged are not left in the process's buffer if it
    // crashes.
    std::fflush(s.file.get());
  }
  // This walks the live list, so a sink must not add or remove sinks while it is being called.
  for (auto& [id, sink] : s.sinks) sink(level, message);
}

namespace {

// The file is appended to run after run; past this size the last run's lines move to
// "<file>.old" and the run starts a new file, so the data folder (in a browser: every store
// into IndexedDB) never carries more than two of them.
constexpr std::uintmax_t kLogFileLimit = 512 * 1024;

void SetAsideIfLarge(const std::string& path) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (!error && size > kLogFileLimit) std::filesystem::rename(path, path + ".old", error);
}

}  // namespace

void Log::SetFile(const std::string& path) {
  LogState& s = State();
  if (!path.empty()) SetAsideIfLarge(path);
  s.file.reset(path.empty() ? nullptr : std::fopen(path.c_str(), "a"));
  if (!path.empty() && !s.file) Write(LogLevel::Warning, "log: cannot open log file " + path);
}

int Log::AddSink(Sink sink) {
  LogState& s = State();
  s.sinks.emplace_back(s.nextSink, std::move(sink));
  return s.nextSink++;
}

void Log::RemoveSink(int id) {
  auto& sinks = State().sinks;
  std::erase_if(sinks, [id](const auto& entry) { return entry.first == id; });
}

void Log::SetConsole(bool enabled) {
  State().console = enabled;
}

}  // namespace engine
