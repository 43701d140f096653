#pragma once
// A headless application with the renderer and the interface toolkit installed, helpers to
// build interface trees in code, and pointer gestures played through the input script so they
// reach the EventSystem the way real input does.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/app/Application.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace ui_test {

class UiFixture : public ::testing::Test {
 protected:
  // scale: window size relative to the 1080 × 1920 design.
  explicit UiFixture(float scale = 0.25f);
  ~UiFixture() override;

  engine::Application& App() { return *app_; }
  void Frames(int n);

  // A root canvas (or one nested under `parent`) with a graphic raycaster unless told not to.
  engine::Canvas& AddCanvas(const std::string& name, int sortingOrder,
                            engine::Transform* parent = nullptr, bool raycaster = true);
  // A node with a fixed-size rectangle centred at `at` (canvas units from the parent's centre).
  engine::RectTransform& AddRect(const std::string& name, engine::Transform& parent,
                                 engine::Vec2 at, engine::Vec2 size);
  engine::Image& AddImage(const std::string& name, engine::Transform& parent, engine::Vec2 at,
                          engine::Vec2 size, engine::Color color = engine::Color::White());

  // Screen point of a canvas point of a root canvas (1080 × 1920, centre origin, y up).
  static engine::Vec2 Screen(engine::Vec2 canvasPoint) {
    return {540 + canvasPoint.x, 960 - canvasPoint.y};
  }
  // Down, then up one frame later, at a screen point.
  void Tap(engine::Vec2 screen);
  // Down at `from`, moved over `steps` frames to `to`, up there.
  void Drag(engine::Vec2 from, engine::Vec2 to, int steps = 6);

 private:
  void Play(const std::string& script, int frames);
  std::unique_ptr<engine::Application> app_;
};

void ExpectRect(const engine::Rect& got, const engine::Rect& want);

// Output folder for files people may look at (screenshots).
std::string OutputPath(const std::string& file);

}  // namespace ui_test
