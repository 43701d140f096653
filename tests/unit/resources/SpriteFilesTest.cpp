// The play-field art is loaded by resource path and rasterised by SDL_image at run time; these
// tests catch a sprite the rasteriser rejects, a canvas whose declared size disagrees with what
// the engine will get, a fruit missing one of its halves, and an atlas entry without its file.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct DeclaredSize {
  int width = 0;
  int height = 0;
};

// The environment variable overrides the folder fixed at build time, so the same binary can check
// another resource tree.
fs::path ResourceRoot() {
  const char* root = std::getenv("REDSLICE_RESOURCES");
  return root != nullptr ? fs::path(root) : fs::path(REDSLICE_ART_RESOURCES);
}

// An unreadable file gives empty text, which ReadDeclaredSize then rejects because it finds no svg
// tag.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Reads width, height and viewBox of the root element; empty unless all three are integral
// and agree, which is what lets the engine size a sprite from the file alone.
std::optional<DeclaredSize> ReadDeclaredSize(const std::string& svg) {
  static const std::regex root(R"re(<svg\b[^>]*>)re");
  // The leading whitespace keeps stroke-width from matching, and digits up to the closing quote
  // rule out values such as 12.5 or 12px.
  static const std::regex width(R"re(\swidth="(\d+)")re");
  static const std::regex height(R"re(\sheight="(\d+)")re");
  // The box must start at 0 0, with single spaces between the numbers.
  static const std::regex viewBox(R"re(\sviewBox="0 0 (\d+) (\d+)")re");
  std::smatch tag;
  if (!std::regex_search(svg, tag, root)) return std::nullopt;
  // The attributes are searched in the root tag alone, so the width of an inner shape cannot stand
  // in for a missing one.
  const std::string head = tag.str();
  std::smatch w, h, box;
  if (!std::regex_search(head, w, width) || !std::regex_search(head, h, height) ||
      !std::regex_search(head, box, viewBox)) {
    return std::nullopt;
  }
  // Compared as text: width 128, height 64 and viewBox "0 0 128 64" agree, while a width written
  // as 0128 would not.
  if (w[1] != box[1] || h[1] != box[2]) return std::nullopt;
  return DeclaredSize{std::stoi(w[1]), std::stoi(h[1])};
}

// Lets unique_ptr release a surface through SDL, which allocated it, instead of with delete.
struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

std::unique_ptr<SDL_Surface, SurfaceDeleter> Rasterise(const fs::path& path) {
  SDL_RWops* rw = SDL_RWFromFile(path.string().c_str(), "rb");
  if (rw == nullptr) return nullptr;
  std::unique_ptr<SDL_Surface, SurfaceDeleter> surface(IMG_LoadSVG_RW(rw));
  // IMG_LoadSVG_RW leaves the stream open, so it is closed here whether or not the load succeeded.
  // A failed load returns a null pointer.
  SDL_RWclose(rw);
  return surface;
}

std::vector<fs::path> PlayFieldSvgs() {
  std::vector<fs::path> files;
  for (const char* folder : {"Entity", "Effects", "Field", "Guide"}) {
    const fs::path dir = ResourceRoot() / "Sprites" / folder;
    // A missing folder is skipped, because directory_iterator would throw on it. Subfolders are
    // not searched.
    if (!fs::is_directory(dir)) continue;
    for (const auto& entry : fs::directory_iterator(dir)) {
      if (entry.path().extension() == ".svg") files.push_back(entry.path());
    }
  }
  return files;
}

TEST(ArtSprites, EverySpriteLoadsAtItsDeclaredSize) {
  const std::vector<fs::path> files = PlayFieldSvgs();
  // Without this check an empty or wrong resource root would let the loop pass without testing a
  // single file.
  ASSERT_FALSE(files.empty()) << "no sprites under " << ResourceRoot();
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    const std::string text = ReadText(file);
    EXPECT_EQ(text.find("<filter"), std::string::npos) << "filters are ignored by the rasteriser";
    EXPECT_EQ(text.find("<text"), std::string::npos) << "text belongs to the text renderer";
    EXPECT_EQ(text.find("href"), std::string::npos) << "sprites must be self-contained";
    const std::optional<DeclaredSize> declared = ReadDeclaredSize(text);
    // Has to be fatal, since declared is dereferenced below. The first file that fails here ends
    // the test, and the trace names it.
    ASSERT_TRUE(declared.has_value()) << "needs integer width/height and a matching viewBox";
    const auto surface = Rasterise(file);
    ASSERT_NE(surface, nullptr) << IMG_GetError();
    EXPECT_EQ(surface->w, declared->width);
    EXPECT_EQ(surface->h, declared->height);
  }
}

// For Banana this reads Banana.svg, Banana_Half1.svg and Banana_Half2.svg, which must declare the
// same width and height. The sizes come from the text alone, without rasterising. A missing file
// fails as well, because its empty text has no declared size.
TEST(ArtSprites, EveryCuttableEntityHasTwoHalvesOnItsOwnCanvas) {
  const fs::path dir = ResourceRoot() / "Sprites" / "Entity";
  const char* kinds[] = {"RedPacket",  "DragonFruit", "Banana", "Watermelon", "Blueberry", "Tomato",
                         "Strawberry", "Mango",       "Potato", "Pear",       "Peach"};
  for (const char* kind : kinds) {
    SCOPED_TRACE(kind);
    const std::optional<DeclaredSize> whole =
        ReadDeclaredSize(ReadText(dir / (std::string(kind) + ".svg")));
    ASSERT_TRUE(whole.has_value());
    for (const char* half : {"_Half1", "_Half2"}) {
      const std::optional<DeclaredSize> part =
          ReadDeclaredSize(ReadText(dir / (std::string(kind) + half + ".svg")));
      ASSERT_TRUE(part.has_value()) << half;
      EXPECT_EQ(part->width, whole->width) << half;
      EXPECT_EQ(part->height, whole->height) << half;
    }
  }
  // The bomb is tested for its whole sprite only, with no halves.
  EXPECT_TRUE(fs::exists(dir / "Bomb.svg"));
}

TEST(ArtSprites, SpurtAtlasNamesOnlyExistingSprites) {
  const fs::path manifest = ResourceRoot() / "Atlas" / "SpurtAtlas.json";
  // With exceptions turned off, broken or missing JSON gives a discarded value, which the next
  // line reports together with the path.
  const nlohmann::json atlas = nlohmann::json::parse(ReadText(manifest), nullptr, false);
  ASSERT_FALSE(atlas.is_discarded()) << manifest;
  ASSERT_TRUE(atlas.contains("sprites") && atlas["sprites"].is_array());
  std::vector<std::string> names;
  for (const auto& sprite : atlas["sprites"]) {
    // A missing key falls back to empty text and fails the checks below instead of throwing.
    const std::string name = sprite.value("name", "");
    const std::string svg = sprite.value("svg", "");
    SCOPED_TRACE(name);
    EXPECT_FALSE(name.empty());
    // The manifest gives the path relative to the resource root and without its extension, so .svg
    // is added here.
    EXPECT_TRUE(fs::is_regular_file(ResourceRoot() / (svg + ".svg"))) << svg;
    names.push_back(name);
  }
  // The juice code asks for these two by name.
  for (const char* needed : {"Spurt_Default", "Spurt_Dir"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), needed), names.end()) << needed;
  }
}

}  // namespace
