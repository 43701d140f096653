#pragma once
// A headless application with the interface toolkit, tweens and audio installed, the
// framework's components registered and the UI manager brought up on a fresh game root.
// Tests may add resource roots of their own (panel templates written for the test).
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Application.h"

namespace ui_test {

class UiWorld {
 public:
  // scale: of the 1080 × 1920 offscreen surface (1 for pixel checks).
  explicit UiWorld(float scale = 0.25f, std::vector<std::string> extraRoots = {},
                   std::vector<std::pair<int64_t, std::string>> screenshots = {});
  ~UiWorld();

  void Frames(int n);
  // Enough frames at the fixed 15 fps step to cover `seconds`.
  void Seconds(float seconds);
  engine::Application& App() { return *app_; }

 private:
  std::unique_ptr<engine::Application> app_;
};

// A fresh folder under the build tree for resources a test writes; removed by the caller's
// process ending (it lives under the test's temporary directory).
std::string TempRoot(const std::string& name);
void WriteFile(const std::string& path, const std::string& text);

}  // namespace ui_test
