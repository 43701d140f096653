// Headless runs draw only the frames someone looks at: the game must play the same whether a
// frame is drawn or not. The same seed and the same scripted swipes, once drawing every frame
// and once drawing none, must leave the same save, every object in the same place and, when a
// last frame is drawn, the same picture: the frames not drawn must leave every cache of the
// drawing (the glyph pages above all) as the drawn ones do.
// The game's managers are singletons, so each run plays in a child process of its own.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include <fmt/format.h>

#include "engine/input/Input.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "tests/scenes/menu/MenuScene.h"
#include "tests/support/Harness.h"

using menu_test::MenuScene;

namespace {

constexpr int kFrames = 15 * 40;  // a level's countdown and most of its play

// Swipes across the field, some through the throws, from the third second on.
std::string Swipes() {
  std::string script;
  for (int i = 0; i < 60; ++i) {
    const double t = 4.0 + i * 0.55;
    const int y = 700 + (i * 137) % 900;
    script += fmt::format("{:.2f} swipe {:.2f} {} {} {} {}\n", t, t + 0.3, i % 2 ? 980 : 100, y,
                          i % 2 ? 100 : 980, 1900 - y);
  }
  return script;
}

void Describe(const engine::SceneObject& o, const std::string& path, std::ostream& out) {
  const std::string here = path + "/" + o.Name();
  const engine::Vec3 p = o.GetTransform().Position();
  out << here << (o.ActiveInHierarchy() ? " on " : " off ")
      << fmt::format("{:.4f} {:.4f} {:.4f}", p.x, p.y, p.z) << "\n";
  for (const auto& child : o.Children()) Describe(*child, here, out);
}

// Plays the run, draws one frame more into `picture` and returns
// "<save>\n<object tree with world positions>".
std::string Play(bool drawAll, const std::string& picture) {
  MenuScene scene;
  scene.App().SetDrawAll(drawAll);
  if (!engine::Input::ParseScript(Swipes(), "swipes")) return "bad script";
  scene.Open();
  scene.Frames(kFrames);
  scene.App().SetDrawAll(true);
  scene.Frames(1);
  if (!scene.App().SaveScreenshot(picture)) return "no screenshot";
  scene.App().RaisePause(true);  // writes the save
  std::ostringstream out;
  std::ifstream file(scene.DataFolder() + "/PlayerData.json");
  std::stringstream save;
  save << file.rdbuf();
  // The creation time and the lucky red packet's end time are the wall clock's; everything else
  // must match.
  out << std::regex_replace(save.str(), std::regex("\"(CreateTime|FixedRedPacketTime)\":[0-9]+"),
                            "")
      << "\n";
  for (const auto& root : engine::World::Get().Roots()) Describe(*root, "", out);
  return out.str();
}

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

struct Played {
  std::string text;
  std::string picture;  // the PNG file's bytes
};

// Runs Play in a child process; its text and picture come back through files.
Played PlayApart(bool drawAll) {
  const std::filesystem::path folder =
      testing_support::FreshFolder(fmt::format("drawskip-{}", drawAll));
  const std::filesystem::path text = folder / "run.txt", picture = folder / "last.png";
  const pid_t child = ::fork();
  if (child == 0) {
    std::ofstream(text) << Play(drawAll, picture.string());
    std::_Exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {"the run failed", {}};
  return {ReadAll(text), ReadAll(picture)};
}

}  // namespace

TEST(DrawSkip, TheSameSeedAndInputPlayTheSameWithAndWithoutDrawing) {
  const Played drawn = PlayApart(true);
  const Played undrawn = PlayApart(false);
  ASSERT_GT(drawn.text.size(), 1000u) << drawn.text;
  EXPECT_NE(drawn.text.find("\"LevelManager\""), std::string::npos) << "the save was written";
  EXPECT_EQ(drawn.text, undrawn.text);
  ASSERT_GT(drawn.picture.size(), 1000u) << "the last frame was saved";
  EXPECT_TRUE(drawn.picture == undrawn.picture) << "the last frame looks the same";
}
