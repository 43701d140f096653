// svgraster RESOURCES_DIR OUTPUT_DIR: rasterises every SVG under RESOURCES_DIR at its declared
// size and keeps the pixels as OUTPUT_DIR/<key>.qoi (the key as the game computes it), so the
// game decodes them instead of rasterising at load. Files of SVGs no longer present are removed.
// Exit 0; 1 when a file cannot be written; 2 on wrong usage.
#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "QoiWriter.h"
#include "engine/render/SvgRaster.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Written beside the target and renamed over it, so a game starting mid-build never reads half.
bool WriteAtomically(const fs::path& file, const std::vector<unsigned char>& bytes) {
  const fs::path temp = file.string() + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out.flush()) return false;
  }
  std::error_code ec;
  fs::rename(temp, file, ec);
  return !ec;
}

// The kept file name of one SVG, or "" when the SVG cannot be rasterised (the game then logs
// the fault itself when it loads it).
std::string Keep(const fs::path& svgFile, const fs::path& out, bool& failed) {
  const std::string text = ReadAll(svgFile);
  const char* why = "";
  const engine::svg::PixelSize size = engine::svg::DeclaredSize(text, &why);
  SDL_Surface* raw = size.width > 0 ? engine::svg::Rasterise(text, size, &why) : nullptr;
  SDL_Surface* rgba = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
  if (raw) SDL_FreeSurface(raw);
  if (!rgba) {
    std::fprintf(stderr, "svgraster: skipped %s: %s\n", svgFile.c_str(), why);
    return "";
  }
  const std::string name =
      fs::path(engine::svg::RasterPath(text, size)).filename().string() + ".qoi";
  if (!WriteAtomically(out / name, svgraster::EncodeQoi(*rgba))) {
    std::fprintf(stderr, "svgraster: cannot write %s\n", (out / name).c_str());
    failed = true;
  }
  SDL_FreeSurface(rgba);
  return name;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: svgraster RESOURCES_DIR OUTPUT_DIR\n");
    return 2;
  }
  const fs::path resources = argv[1], out = argv[2];
  std::error_code ec;
  fs::create_directories(out, ec);
  std::set<std::string> kept;
  bool failed = false;
  for (const auto& entry : fs::recursive_directory_iterator(resources, ec))
    if (entry.is_regular_file() && entry.path().extension() == ".svg")
      if (std::string name = Keep(entry.path(), out, failed); !name.empty()) kept.insert(name);
  for (const auto& entry : fs::directory_iterator(out, ec))
    if (!kept.count(entry.path().filename().string())) fs::remove(entry.path(), ec);
  return failed ? 1 : 0;
}
