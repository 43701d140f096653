// Labels drawn over art of nearly their own colour (dark red on red, white or cyan on cream)
// keep the colours the game gives them and read through an outline: every colour such a label
// shows must reach the 4.5:1 contrast of readable text (WCAG 2) against its outline, and the
// claimed stamp, red on a red gift, sits on a light plate that does the same for it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr double kReadable = 4.5;

fs::path ResourceRoot() {
  const char* root = std::getenv("REDSLICE_RESOURCES");
  return root != nullptr ? fs::path(root) : fs::path(CONTRAST_RESOURCES);
}

// WCAG 2 relative luminance of "#RRGGBB".
double Luminance(const std::string& hex) {
  auto channel = [&](int at) {
    const double c = std::stoi(hex.substr(size_t(at), 2), nullptr, 16) / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(1) + 0.7152 * channel(3) + 0.0722 * channel(5);
}

double Contrast(const std::string& a, const std::string& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The Text component of the object at `path` ("Root/Child/...") in a template.
nlohmann::json TextAt(const std::string& name, const std::string& path) {
  std::ifstream in(ResourceRoot() / "Prefabs" / "UIPrefabs" / (name + ".json"));
  nlohmann::json node = nlohmann::json::parse(in, nullptr, false);
  std::string rest = path;
  if (node.value("name", "") != rest.substr(0, rest.find('/'))) return {};
  while (rest.find('/') != std::string::npos) {
    rest = rest.substr(rest.find('/') + 1);
    const std::string step = rest.substr(0, rest.find('/'));
    nlohmann::json next;
    for (const auto& child : node.value("children", nlohmann::json::array()))
      if (child.value("name", "") == step) next = child;
    if (next.is_null()) return {};
    node = next;
  }
  for (const auto& component : node.value("components", nlohmann::json::array()))
    if (component.value("type", "") == "Text") return component;
  return {};
}

struct Label {
  const char* panel;
  const char* path;
  // Colours set in code over the label's own (rich-text counts), as the game writes them.
  std::vector<std::string> inline_colours;
};

}  // namespace

TEST(LabelContrast, LabelsOverArtOfTheirOwnColourReadThroughTheirOutline) {
  const Label labels[] = {
      {"AntiAddictionPage", "AntiAddictionPage/Notice/Card/Title", {}},
      {"TurntablePanel", "TurntablePanel/Card/Count", {"#ff2a00"}},
      {"WithdrawPanel",
       "WithdrawPanel/Card/Options/GoldGrid/Option0/Selected/RemainingLabel",
       {"#ffde00"}},
      {"WithdrawPanel",
       "WithdrawPanel/Card/Options/GoldGrid/Option0/UnSelected/RemainingLabel",
       {"#00f6ff"}},
      {"WithdrawPanel",
       "WithdrawPanel/Card/Options/RedGrid/Option6/Selected/RemainingLabel",
       {"#ffde00"}},
      {"WithdrawPanel",
       "WithdrawPanel/Card/Options/RedGrid/Option6/UnSelected/RemainingLabel",
       {"#00f6ff"}},
  };
  for (const Label& label : labels) {
    SCOPED_TRACE(label.path);
    const nlohmann::json text = TextAt(label.panel, label.path);
    ASSERT_TRUE(text.is_object()) << "no such label";
    EXPECT_GE(text.value("outlineWidth", 0), 2) << "too thin an outline to read against";
    const std::string outline = text.value("outlineColor", "#000000");
    std::vector<std::string> shown = label.inline_colours;
    shown.push_back(text.value("color", "#FFFFFF"));
    for (const std::string& colour : shown)
      EXPECT_GE(Contrast(colour, outline), kReadable) << colour << " on " << outline;
  }
}

TEST(LabelContrast, TheClaimedStampSitsOnALightPlate) {
  std::ifstream in(ResourceRoot() / "Sprites" / "UI" / "Mark_Claimed.svg");
  const std::string svg((std::istreambuf_iterator<char>(in)), {});
  std::smatch plate, ink;
  ASSERT_TRUE(std::regex_search(
      svg, plate, std::regex(R"re(<circle id="plate"[^>]*fill="(#[0-9A-Fa-f]{6})")re")))
      << "no plate";
  ASSERT_TRUE(std::regex_search(svg, ink, std::regex(R"re(stroke="(#[0-9A-Fa-f]{6})")re")));
  EXPECT_GE(Contrast(ink[1].str(), plate[1].str()), kReadable);
  EXPECT_LT(svg.find("id=\"plate\""), svg.find("stroke=")) << "the plate is drawn first, under";
}
