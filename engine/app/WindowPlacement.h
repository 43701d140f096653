#pragma once
// Where the desktop window was, how big, and whether it was fullscreen: remembered between
// runs in a small file of the data folder (never in the player's save, which travels with
// the account while this belongs to one screen).
#include <optional>
#include <string>
#include <vector>

namespace engine::json {
template <class>
class FieldList;
}

namespace engine {

struct DisplayArea {
  int x = 0, y = 0, width = 0, height = 0;
};

struct WindowPlacement {
  // Smaller than this, the window is a mistake rather than a choice (pixels).
  static constexpr int kMinimumSide = 120;

  int x = 0, y = 0;           // top-left corner in desktop coordinates
  int width = 0, height = 0;  // the windowed size, also while fullscreen
  bool fullscreen = false;

  static const json::FieldList<WindowPlacement>& Fields();

  // Null (and a warning) when the file is missing, unreadable or holds nonsense.
  static std::optional<WindowPlacement> Load(const std::string& path);
  bool Save(const std::string& path) const;

  // Kept inside the usable areas of the displays there are now: a remembered window larger
  // than its display shrinks to it, and one whose centre lies on no display (a monitor
  // unplugged since) goes to the middle of the first. Returns whether it stays where it was.
  bool FitInto(const std::vector<DisplayArea>& displays);
};

}  // namespace engine
