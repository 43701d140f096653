// svgsheet: rasterises SVG sprites the way the game does and lays them out on one PNG, so art
// can be looked at at full size and at phone size without starting the game.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "tools/svgsheet/ContactSheet.h"

namespace {

constexpr const char* kUsage =
    "usage: svgsheet [--scale S] [--columns N] [--gap PX] [--background RRGGBB | --checker]\n"
    "                [--backdrop FIELD.svg] [--tint RRGGBB] -o OUT.png FILE.svg...\n";

// The parsed command line. The scale is used while loading the sprites, the other options in
// BuildSheet.
struct Arguments {
  svgsheet::SheetOptions options;
  std::string output;
  std::vector<std::string> inputs;
};

// The whole text must be a number above zero: "1.5" passes, while "1.5x", "" and "0" fail. The
// copy supplies the terminating zero that strtof needs and a string_view does not promise.
bool ReadNumber(std::string_view text, float& value) {
  char* end = nullptr;
  const std::string copy(text);
  value = std::strtof(copy.c_str(), &end);
  return end != copy.c_str() && *end == '\0' && value > 0.0f;
}

// Wants six characters, all read as base 16: "FF8000" gives 0xFF8000, while "#FF800" stops at its
// first character and fails. The value is written before the check, so a caller must drop it on
// false.
bool ReadColor(std::string_view text, Uint32& value) {
  char* end = nullptr;
  const std::string copy(text);
  value = static_cast<Uint32>(std::strtoul(copy.c_str(), &end, 16));
  return copy.size() == 6 && *end == '\0';
}

// Returns false for an unknown flag as well as for a bad value; main answers both with the usage
// text.
bool ReadOption(std::string_view flag, std::string_view value, Arguments& args) {
  float number = 0.0f;
  if (flag == "-o") {
    args.output = value;
    return true;
  }
  if (flag == "--scale") {
    if (!ReadNumber(value, number)) return false;
    args.options.scale = number;
    return true;
  }
  // The fraction is cut off: 2.9 becomes 2, and 0.5 becomes 0, which BuildSheet raises to one
  // column.
  if (flag == "--columns" || flag == "--gap") {
    if (!ReadNumber(value, number)) return false;
    (flag == "--gap" ? args.options.gap : args.options.columns) = static_cast<int>(number);
    return true;
  }
  if (flag == "--background") return ReadColor(value, args.options.background);
  if (flag == "--tint") {
    args.options.tinted = true;
    return ReadColor(value, args.options.tint);
  }
  if (flag == "--backdrop") {
    args.options.backdrop = value;
    return true;
  }
  return false;
}

// --checker takes no value, so it is matched before the flags that use up the next argument. When
// a flag is repeated, the last one counts.
bool ParseArguments(int argc, char** argv, Arguments& args) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--checker") {
      args.options.checker = true;
    } else if (arg.starts_with("-")) {
      if (i + 1 >= argc || !ReadOption(arg, argv[i + 1], args)) return false;
      // Steps over the value just read, so it is not taken for an input file.
      ++i;
    } else {
      args.inputs.emplace_back(arg);
    }
  }
  return !args.output.empty() && !args.inputs.empty();
}

}  // namespace

int main(int argc, char** argv) {
  Arguments args;
  if (!ParseArguments(argc, argv, args)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::vector<svgsheet::SurfacePtr> sprites;
  for (const std::string& input : args.inputs) {
    svgsheet::SurfacePtr sprite = svgsheet::RasteriseSvg(input, args.options.scale);
    // One sprite that fails ends the run before anything is saved.
    if (!sprite) return 1;
    sprites.push_back(std::move(sprite));
  }
  const svgsheet::SurfacePtr sheet = svgsheet::BuildSheet(sprites, args.options);
  // A null sheet skips the save. SDL_image reports through SDL's error text, so one message serves
  // both failures.
  if (!sheet || IMG_SavePNG(sheet.get(), args.output.c_str()) != 0) {
    std::fprintf(stderr, "svgsheet: cannot write %s: %s\n", args.output.c_str(), SDL_GetError());
    return 1;
  }
  return 0;
}
