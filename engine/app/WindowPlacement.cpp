/*
 * Reads, checks and writes the remembered window rectangle as JSON text, and fits it to the
 * displays there are now. Load rejects a size that is too small but does not judge the position,
 * since only FitInto is given the display list.
 */
#include "engine/app/WindowPlacement.h"

#include <algorithm>

#include "engine/files/Files.h"
#include "engine/json/FieldList.h"
#include "engine/log/Log.h"

namespace engine {
namespace {

// The right and bottom edges are excluded: with displays at x 0 and 1920, each 1920 wide, x = 1920
// lies only on the second.
bool Inside(const DisplayArea& d, int px, int py) {
  return px >= d.x && px < d.x + d.width && py >= d.y && py < d.y + d.height;
}

}  // namespace

const json::FieldList<WindowPlacement>& WindowPlacement::Fields() {
  using W = WindowPlacement;
  static const auto fields = json::FieldList<W>()
                                 .Add("x", &W::x)
                                 .Add("y", &W::y)
                                 .Add("width", &W::width)
                                 .Add("height", &W::height)
                                 .Add("fullscreen", &W::fullscreen);
  return fields;
}

std::optional<WindowPlacement> WindowPlacement::Load(const std::string& path) {
  auto text = Files::ReadAll(path);
  if (!text) return std::nullopt;  // a first start: nothing remembered yet
  std::string error;
  WindowPlacement placement;
  // A failed parse without a message gets one here, because the checks below take an empty error
  // as success.
  if (!json::FromJsonText(*text, placement, &error) && error.empty()) error = "unreadable";
  if (error.empty() && (placement.width < kMinimumSide || placement.height < kMinimumSide))
    error = "the size is too small";
  if (!error.empty()) {
    Log::Warning("app: ignoring the remembered window in {}: {}", path, error);
    return std::nullopt;
  }
  return placement;
}

bool WindowPlacement::Save(const std::string& path) const {
  return Files::WriteAtomic(path, json::ToJsonText(*this) + "\n");
}

bool WindowPlacement::FitInto(const std::vector<DisplayArea>& displays) {
  if (displays.empty()) return true;
  const DisplayArea* home = &displays.front();
  const int cx = x + width / 2, cy = y + height / 2;
  auto on = std::find_if(displays.begin(), displays.end(),
                         [&](const DisplayArea& d) { return Inside(d, cx, cy); });
  const bool stays = on != displays.end();
  if (stays) home = &*on;
  // The inner max keeps the upper bound from dropping below the lower, which std::clamp forbids; a
  // display 100 wide gives 120.
  width = std::clamp(width, kMinimumSide, std::max(kMinimumSide, home->width));
  height = std::clamp(height, kMinimumSide, std::max(kMinimumSide, home->height));
  if (!stays) {
    x = home->x + (home->width - width) / 2;
    y = home->y + (home->height - height) / 2;
  }
  // A shrunk window may now hang over an edge: pull it back in.
  x = std::clamp(x, home->x, std::max(home->x, home->x + home->width - width));
  // On a display at y 0 with height 1080, a window 1000 high at y = 300 moves to 80. The result is
  // still true then, as it reflects only the centre test.
  y = std::clamp(y, home->y, std::max(home->y, home->y + home->height - height));
  return stays;
}

}  // namespace engine
