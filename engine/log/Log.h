#pragma once
// Engine log: information, warning and error lines to the terminal and to a log file.
// Messages may carry rich-text colour tags ("<color=#00FCFF>…</color>"); the terminal shows
// them as 24-bit colours, the file keeps plain text.
#include <fmt/format.h>

#include <functional>
#include <iterator>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  template <class... A>
  static void Info(fmt::format_string<A...> f, A&&... a) {
    Format(LogLevel::Info, f, std::forward<A>(a)...);
  }
  template <class... A>
  static void Warning(fmt::format_string<A...> f, A&&... a) {
    Format(LogLevel::Warning, f, std::forward<A>(a)...);
  }
  template <class... A>
  static void Error(fmt::format_string<A...> f, A&&... a) {
    Format(LogLevel::Error, f, std::forward<A>(a)...);
  }

  static void Write(LogLevel level, std::string_view message);

  // Opens (appends to) the log file; an empty path closes it. A file grown past 512 KiB is
  // kept as "<path>.old" (replacing the one before) and a new one is begun.
  static void SetFile(const std::string& path);
  // Extra receivers of every line (tests, overlays). Returns an id for RemoveSink.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);
  // Terminal output on or off (benchmarks and noisy tests turn it off).
  static void SetConsole(bool enabled);

  // "<color=#RRGGBB>x</color>" → ANSI colour sequences (or removed when ansi is false).
  static std::string TranslateColorTags(std::string_view text, bool ansi);
  // A line as the console shows it: tinted by level with ANSI codes when ansi (stderr is a
  // terminal), plain text otherwise (a pipe or a file gets no escape codes).
  static std::string ConsoleLine(LogLevel level, std::string_view message, bool ansi);

 private:
  // Formats on the stack: a line shorter than the buffer costs no heap allocation, so a log
  // line in a frame does not break the frame's allocation budget. A local buffer, not a kept
  // one, because a sink may itself log.
  template <class... A>
  static void Format(LogLevel level, fmt::format_string<A...> f, A&&... a) {
    fmt::basic_memory_buffer<char, 512> line;
    fmt::format_to(std::back_inserter(line), f, std::forward<A>(a)...);
    Write(level, std::string_view(line.data(), line.size()));
  }
};

}  // namespace engine
