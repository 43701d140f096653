/*
 * Turns the command line into a LaunchOptions in one pass from left to right, and holds the usage
 * text. Values go through small parsers that accept a text only when all of it fits, so trailing
 * characters make an option fail. Rules about options that exclude each other are checked after
 * the pass, which makes the order of options irrelevant. Any failure drops the half-filled result
 * and leaves one message in the caller's error string.
 */
#include "app/LaunchOptions.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include "engine/math/FloatChars.h"

namespace {

// The whole text must be the number: "12x" stops at the x and fails, and an empty text fails as
// well. from_chars skips no spaces and takes no leading plus; for an unsigned type such as the
// seed it refuses a minus sign too.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
  auto res = std::from_chars(text.data(), text.data() + text.size(), out);
  return res.ec == std::errc() && res.ptr == text.data() + text.size();
}

// Overload resolution prefers this plain function to the template when the target is a float. The
// text is read as a double and narrowed, and out stays untouched on failure.
bool ParseNumber(std::string_view text, float& out) {
  double value = 0;
  auto res = engine::CharsToDouble(text.data(), text.data() + text.size(), value);
  if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return false;
  out = float(value);
  return true;
}

bool ParseScreenshot(std::string_view text, std::pair<int64_t, std::string>& out) {
  // Splitting at the first colon leaves later ones to the path: "120:out/a:b.png" is frame 120 and
  // path "out/a:b.png". "120:" is refused for its empty path, ":a.png" for its empty frame.
  size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon + 1 >= text.size()) return false;
  out.second = std::string(text.substr(colon + 1));
  return ParseNumber(text.substr(0, colon), out.first) && out.first >= 0;
}

// "WxH", each side 16 to 8192 pixels.
bool ParseSize(std::string_view text, int& width, int& height) {
  // "1280x720" splits into 1280 and 720; in "1280x720x2" the second part is "720x2", which
  // ParseNumber refuses. Width may already be written when height fails, which is harmless as the
  // caller then discards the options.
  size_t x = text.find('x');
  if (x == std::string_view::npos) return false;
  auto side = [](int v) { return v >= 16 && v <= 8192; };
  return ParseNumber(text.substr(0, x), width) && ParseNumber(text.substr(x + 1), height) &&
         side(width) && side(height);
}

// A replay takes its input, seed, backend and length from its file.
const char* Clash(const LaunchOptions& o) {
  if (!o.replayFile.empty() && !o.recordFile.empty())
    return "--replay and --record exclude each other";
  // Seed counts by presence and frames by not being the -1 default, so --seed 0 and --frames 0
  // clash as well.
  if (!o.replayFile.empty() && (o.autoplay || !o.inputFile.empty() || !o.backend.empty() ||
                                o.seed || o.gallery || o.frames >= 0))
    return "--replay takes no --autoplay, --input, --backend, --seed, --gallery or --frames: "
           "the session file fixes them";
  return nullptr;
}

}  // namespace

// The text is a string literal, so the caller frees nothing. It is kept by hand: an option added
// to ParseLaunchOptions needs its line here.
const char* LaunchUsage() {
  return "usage: redslice [options]\n"
         "  --headless            no window, offscreen rendering, dummy audio, fixed time steps\n"
         "  --draw-all            headless: draw every frame (else only the screenshot frames)\n"
         "  --frames N            stop after N frames (runs the quit path, so the save is "
         "written)\n"
         "  --data-dir DIR        persistent data folder (default: $XDG_DATA_HOME/redslice)\n"
         "  --backend URL         backend base address (default: the local reference backend)\n"
         "  --risk-key FILE       key file shared with the backend (it makes one beside its\n"
         "                        database); signs the WeChat codes and risk tokens\n"
         "  --input FILE          scripted pointer input\n"
         "  --autoplay            a bot player that slices fruit, avoids bombs and taps through "
         "panels\n"
         "  --gallery             the UI gallery instead of the game\n"
         "  --screenshot F:PATH   save frame F as PNG (repeatable)\n"
         "  --seed N              seed of every random source, for reproducible runs\n"
         "  --scale S             window scale (default fits the screen)\n"
         "  --window-size WxH     window (or headless output) size in pixels; the picture is\n"
         "                        letterboxed inside it\n"
         "  --record FILE         write the session to FILE (input, replies, native answers,\n"
         "                        clock readings, game-state checksums; format in the README)\n"
         "  --replay FILE         run a recorded session again: no backend, no key, nothing\n"
         "                        from the native layer; exit code 3 when it diverges\n"
         "  --renderer R          auto, accelerated (the GPU) or software (the game's own\n"
         "                        raster); auto probes the GL once and remembers a software one\n"
         "  --version             the game's version\n"
         "  --help                this text\n";
}

std::optional<LaunchOptions> ParseLaunchOptions(int argc, const char* const* argv,
                                                std::string& error) {
  LaunchOptions o;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    // Takes the following argument, whatever it looks like, and moves i past it so the loop does
    // not read it as an option. Returns false when the command line ends first.
    auto value = [&](std::string_view& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string_view v;
    bool ok = true;
    // In the branches below, && stops at the first failed test, and the form (field = v, true)
    // stores the text and still counts as success. Numbers are stored before their range is
    // tested, which is fine because a failure throws o away. A repeated option overwrites its
    // earlier value, except --screenshot, which adds an entry each time.
    if (arg == "--headless")
      o.headless = true;
    else if (arg == "--draw-all")
      o.drawAll = true;
    else if (arg == "--autoplay")
      o.autoplay = true;
    else if (arg == "--gallery")
      o.gallery = true;
    else if (arg == "--help" || arg == "-h")
      o.help = true;
    else if (arg == "--version")
      o.version = true;
    else if (arg == "--frames")
      ok = value(v) && ParseNumber(v, o.frames) && o.frames >= 0;
    else if (arg == "--data-dir")
      ok = value(v) && !v.empty() && (o.dataDir = v, true);
    else if (arg == "--backend")
      ok = value(v) && !v.empty() && (o.backend = v, true);
    else if (arg == "--risk-key")
      ok = value(v) && !v.empty() && (o.riskKey = v, true);
    else if (arg == "--input")
      ok = value(v) && !v.empty() && (o.inputFile = v, true);
    else if (arg == "--seed")
      ok = value(v) && ParseNumber(v, o.seed.emplace());
    else if (arg == "--scale")
      ok = value(v) && ParseNumber(v, o.scale) && o.scale > 0 && o.scale <= 4;
    else if (arg == "--window-size")
      ok = value(v) && ParseSize(v, o.width, o.height);
    else if (arg == "--record")
      ok = value(v) && !v.empty() && (o.recordFile = v, true);
    else if (arg == "--replay")
      ok = value(v) && !v.empty() && (o.replayFile = v, true);
    else if (arg == "--renderer") {
      // A missing value and an unknown renderer name both end as nullopt, and so as the same error
      // below.
      auto kind = value(v) ? engine::RendererChoice::Parse(v) : std::nullopt;
      ok = kind.has_value();
      if (ok) o.renderer = *kind;
    } else if (arg == "--screenshot")
      ok = value(v) && ParseScreenshot(v, o.screenshots.emplace_back());
    else {
      error = "unknown option " + std::string(arg);
      return std::nullopt;
    }
    // arg still names the option here, since value() moves only i.
    if (!ok) {
      error = "bad or missing value for " + std::string(arg);
      return std::nullopt;
    }
  }
  // Needs the complete set of options: --replay may come before or after the option it clashes
  // with.
  if (const char* clash = Clash(o)) {
    error = clash;
    return std::nullopt;
  }
  return o;
}
