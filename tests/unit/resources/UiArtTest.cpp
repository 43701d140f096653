// Guards the UI art kit: the engine rasterises these SVGs at load time, so a sprite that
// declares the wrong size, uses something the rasteriser ignores, or is missing from an atlas
// shows up as a broken screen long after the art was changed.
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct SvgSize {
  int width = 0;
  int height = 0;
};

struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

fs::path ResourceRoot() {
  const char* root = std::getenv("REDSLICE_RESOURCES");
  return root != nullptr ? fs::path(root) : fs::path(UIART_RESOURCES);
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<fs::path> UiSvgs() {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(ResourceRoot() / "Sprites" / "UI")) {
    if (entry.path().extension() == ".svg") {
      files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::optional<std::string> Attribute(const std::string& tag, const std::string& name) {
  const std::regex pattern("\\s" + name + "=\"([^\"]*)\"");
  std::smatch match;
  if (!std::regex_search(tag, match, pattern)) {
    return std::nullopt;
  }
  return match[1].str();
}

// The declared pixel size of the root element, only when it is a whole number of pixels and
// the view box maps one user unit to one pixel.
std::optional<SvgSize> DeclaredSize(const std::string& svg) {
  std::smatch root;
  if (!std::regex_search(svg, root, std::regex("<svg[^>]*>"))) {
    return std::nullopt;
  }
  const std::string tag = root.str();
  const auto width = Attribute(tag, "width");
  const auto height = Attribute(tag, "height");
  const auto viewBox = Attribute(tag, "viewBox");
  const std::regex whole("[1-9][0-9]*");
  if (!width || !height || !viewBox || !std::regex_match(*width, whole) ||
      !std::regex_match(*height, whole) || *viewBox != "0 0 " + *width + " " + *height) {
    return std::nullopt;
  }
  return SvgSize{std::stoi(*width), std::stoi(*height)};
}

SurfacePtr Rasterise(const fs::path& path) {
  return SurfacePtr(IMG_Load(path.c_str()));
}

fs::path SpritePath(const std::string& resourcePath) {
  return ResourceRoot() / (resourcePath + ".svg");
}

nlohmann::json LoadAtlas(const std::string& name) {
  const std::string text = ReadText(ResourceRoot() / "Atlas" / (name + ".json"));
  return nlohmann::json::parse(text, nullptr, false);
}

std::set<std::string> SpriteNames(const nlohmann::json& atlas) {
  std::set<std::string> names;
  for (const auto& sprite : atlas.at("sprites")) {
    names.insert(sprite.value("name", ""));
  }
  return names;
}

// Gradient coordinates given as bare numbers in bounding-box units are read as pixels by the
// rasteriser, so every coordinate must be a percentage unless the gradient is in user space.
std::vector<std::string> BareGradientCoordinates(const std::string& svg) {
  static const std::regex gradient("<(linear|radial)Gradient[^>]*>");
  static const std::vector<std::string> coordinates = {"x1", "y1", "x2", "y2", "cx",
                                                       "cy", "r",  "fx", "fy"};
  std::vector<std::string> bare;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), gradient);
       it != std::sregex_iterator(); ++it) {
    const std::string tag = it->str();
    if (Attribute(tag, "gradientUnits") == "userSpaceOnUse") {
      continue;
    }
    for (const auto& name : coordinates) {
      const auto value = Attribute(tag, name);
      if (value && value->back() != '%') {
        bare.push_back(name + "=\"" + *value + "\"");
      }
    }
  }
  return bare;
}

TEST(UiArt, EverySvgLoadsAtItsDeclaredSize) {
  const auto files = UiSvgs();
  ASSERT_FALSE(files.empty()) << "no SVG under " << (ResourceRoot() / "Sprites" / "UI");
  for (const auto& file : files) {
    SCOPED_TRACE(file.filename().string());
    const auto size = DeclaredSize(ReadText(file));
    ASSERT_TRUE(size) << "root needs integer width/height and viewBox=\"0 0 width height\"";
    const SurfacePtr surface = Rasterise(file);
    ASSERT_NE(surface, nullptr) << IMG_GetError();
    EXPECT_EQ(surface->w, size->width);
    EXPECT_EQ(surface->h, size->height);
  }
}

TEST(UiArt, EverySvgStaysWithinWhatTheRasteriserDraws) {
  // Ignored or unsupported by the rasteriser, or pulling in something outside the file.
  const std::vector<std::string> forbidden = {"<filter",   "<text", "<image",   "<use", "<style",
                                              "<clipPath", "<mask", "<pattern", "href="};
  for (const auto& file : UiSvgs()) {
    SCOPED_TRACE(file.filename().string());
    const std::string svg = ReadText(file);
    for (const auto& token : forbidden) {
      EXPECT_EQ(svg.find(token), std::string::npos) << "uses " << token;
    }
    for (const auto& coordinate : BareGradientCoordinates(svg)) {
      ADD_FAILURE() << "gradient coordinate without % or user space: " << coordinate;
    }
  }
}

// One atlas entry: a name, an existing sprite that rasterises, and a nine-slice border (when
// given) that leaves a stretchable centre inside the sprite.
void ExpectLoadableEntry(const nlohmann::json& sprite) {
  const std::string name = sprite.value("name", "");
  SCOPED_TRACE(name);
  ASSERT_FALSE(name.empty());
  ASSERT_TRUE(sprite.contains("svg") && sprite["svg"].is_string());
  const fs::path file = SpritePath(sprite["svg"].get<std::string>());
  ASSERT_TRUE(fs::exists(file)) << file;
  const SurfacePtr surface = Rasterise(file);
  ASSERT_NE(surface, nullptr) << IMG_GetError();
  if (!sprite.contains("border")) {
    return;
  }
  const auto border = sprite["border"].get<std::vector<int>>();
  ASSERT_EQ(border.size(), 4u) << "border is [left, top, right, bottom]";
  EXPECT_TRUE(std::all_of(border.begin(), border.end(), [](int px) { return px >= 0; }));
  EXPECT_LT(border[0] + border[2], surface->w);
  EXPECT_LT(border[1] + border[3], surface->h);
}

TEST(UiArt, AtlasEntriesNameLoadableSpritesWithFittingBorders) {
  for (const std::string atlasName : {"CommonAtlas", "GameTimeAtlas"}) {
    SCOPED_TRACE(atlasName);
    const auto atlas = LoadAtlas(atlasName);
    ASSERT_TRUE(atlas.is_object() && atlas.contains("sprites") && atlas["sprites"].is_array());
    ASSERT_FALSE(atlas["sprites"].empty());
    EXPECT_EQ(SpriteNames(atlas).size(), atlas["sprites"].size()) << "duplicate sprite names";
    for (const auto& sprite : atlas["sprites"]) {
      ExpectLoadableEntry(sprite);
    }
  }
}

TEST(UiArt, AtlasesHoldTheSpritesTheGameAsksFor) {
  struct Expectation {
    std::string atlas;
    std::vector<std::string> names;
  };
  const std::vector<Expectation> expectations = {
      {"CommonAtlas", {"RedPacket", "Gold"}},
      {"GameTimeAtlas", {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
  };
  for (const auto& expectation : expectations) {
    SCOPED_TRACE(expectation.atlas);
    const auto atlas = LoadAtlas(expectation.atlas);
    ASSERT_TRUE(atlas.is_object() && atlas.contains("sprites"));
    const auto names = SpriteNames(atlas);
    for (const auto& name : expectation.names) {
      EXPECT_TRUE(names.count(name) == 1) << "missing sprite \"" << name << "\"";
    }
  }
}

}  // namespace
