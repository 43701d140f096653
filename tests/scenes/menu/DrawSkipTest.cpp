// Headless runs draw only the frames someone looks at: the game must play the same whether a
// frame is drawn or not. The same seed and the same scripted swipes, once drawing every frame
// and once drawing none, must leave the same save and every object in the same place.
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

// Plays the run and returns "<save>\n<object tree with world positions>".
std::string Play(bool drawAll) {
  MenuScene scene;
  scene.App().SetDrawAll(drawAll);
  if (!engine::Input::ParseScript(Swipes(), "swipes")) return "bad script";
  scene.Open();
  scene.Frames(kFrames);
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

// Runs Play in a child process; its text comes back through a file.
std::string PlayApart(bool drawAll) {
  const std::string file = (std::filesystem::temp_directory_path() /
                            fmt::format("redslice-drawskip-{}-{}", ::getpid(), drawAll))
                               .string();
  const pid_t child = ::fork();
  if (child == 0) {
    std::ofstream(file) << Play(drawAll);
    std::_Exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  std::filesystem::remove(file);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text.str() : "the run failed";
}

}  // namespace

TEST(DrawSkip, TheSameSeedAndInputPlayTheSameWithAndWithoutDrawing) {
  const std::string drawn = PlayApart(true);
  const std::string undrawn = PlayApart(false);
  ASSERT_GT(drawn.size(), 1000u) << drawn;
  EXPECT_NE(drawn.find("\"LevelManager\""), std::string::npos) << "the save was written";
  EXPECT_EQ(drawn, undrawn);
}
