/*
 * Starts a headless application with the interface toolkit for each test, builds canvases,
 * rectangles and images in the current World, and turns gestures into timed input scripts. Tap and
 * Drag write their script from the current unscaled time and hand it to Play, which parses it and
 * steps the application until the events are due. Objects built by the helpers belong to the
 * World, so tests get references to them.
 */
#include "tests/unit/engine/ui/UiFixture.h"

#include <fmt/format.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "engine/input/Input.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/UI.h"
#include "tests/support/Harness.h"

namespace ui_test {

std::string OutputPath(const std::string& file) {
  // Without the variable the folder lands under the working directory. Creating it again is
  // harmless, so each caller may ask.
  const char* bin = std::getenv("REDSLICE_BINARY_DIR");
  std::filesystem::path dir = std::filesystem::path(bin ? bin : ".") / "test-output" / "ui";
  std::filesystem::create_directories(dir);
  return (dir / file).string();
}

void ExpectRect(const engine::Rect& got, const engine::Rect& want) {
  EXPECT_FLOAT_EQ(got.x, want.x);
  EXPECT_FLOAT_EQ(got.y, want.y);
  EXPECT_FLOAT_EQ(got.width, want.width);
  EXPECT_FLOAT_EQ(got.height, want.height);
}

// The application must exist before the toolkit is installed into it. The opaque black background
// is what screenshot tests expect wherever nothing is drawn.
UiFixture::UiFixture(float scale) {
  app_ = testing_support::StartHeadless(scale);
  app_->SetClearColor({0, 0, 0, 1});
  engine::UI::Install(*app_);
  engine::RegisterUIComponents();
}

UiFixture::~UiFixture() = default;

void UiFixture::Frames(int n) {
  for (int i = 0; i < n; ++i) app_->Step();
}

engine::Canvas& UiFixture::AddCanvas(const std::string& name, int sortingOrder,
                                     engine::Transform* parent, bool raycaster) {
  engine::SceneObject& o = engine::World::Get().CreateObject(name, parent);
  o.AddComponent<engine::RectTransform>();
  auto& canvas = o.AddComponent<engine::Canvas>();
  canvas.sortingOrder = sortingOrder;
  // Only a nested canvas needs the override for its own sortingOrder to count apart from its
  // parent's.
  canvas.overrideSorting = parent != nullptr;
  if (raycaster) o.AddComponent<engine::GraphicRaycaster>();
  return canvas;
}

engine::RectTransform& UiFixture::AddRect(const std::string& name, engine::Transform& parent,
                                          engine::Vec2 at, engine::Vec2 size) {
  engine::SceneObject& o = engine::World::Get().CreateObject(name, &parent);
  auto& rt = o.AddComponent<engine::RectTransform>();
  rt.sizeDelta = size;
  rt.SetAnchoredPosition(at);
  return rt;
}

engine::Image& UiFixture::AddImage(const std::string& name, engine::Transform& parent,
                                   engine::Vec2 at, engine::Vec2 size, engine::Color color) {
  auto& image = AddRect(name, parent, at, size).Owner().AddComponent<engine::Image>();
  image.color = color;
  return image;
}

void UiFixture::Play(const std::string& script, int frames) {
  // A failed parse leaves only this function, before any frame runs; the calling test carries on
  // with the failure recorded.
  ASSERT_TRUE(engine::Input::ParseScript(script, "gesture"));
  Frames(frames);
}

void UiFixture::Tap(engine::Vec2 p) {
  const double t = engine::Time::UnscaledSinceStart();
  const double frame = 1.0 / engine::Time::TargetFrameRate();
  // Down is due now and up one frame later; the third frame leaves room after the release.
  Play(fmt::format("{} down {} {}\n{} up {} {}\n", t, p.x, p.y, t + frame, p.x, p.y), 3);
}

void UiFixture::Drag(engine::Vec2 from, engine::Vec2 to, int steps) {
  const double t = engine::Time::UnscaledSinceStart();
  const double frame = 1.0 / engine::Time::TargetFrameRate();
  std::string script = fmt::format("{} down {} {}\n", t, from.x, from.y);
  // Starts at 1 because the down event already covers `from`. With 6 steps from x = 0 to 60 the
  // moves are at 10, 20 and so on to 60, and the release follows in frame 7. Zero steps skips the
  // moves, so nothing is divided by zero.
  for (int i = 1; i <= steps; ++i) {
    const float k = float(i) / float(steps);
    script += fmt::format("{} move {} {}\n", t + i * frame, from.x + (to.x - from.x) * k,
                          from.y + (to.y - from.y) * k);
  }
  script += fmt::format("{} up {} {}\n", t + (steps + 1) * frame, to.x, to.y);
  Play(script, steps + 3);
}

}  // namespace ui_test
