#pragma once
// Pointer input from the mouse and touch screens, in design pixels (1080 x 1920, origin top
// left), and a scripted source for tests and demos. Pointer 0 is the first finger or the
// mouse. Down/Up are true only in the frame they happened.
//
// Script file: one event per line, times in seconds since start (unscaled), '#' comments:
//   0.5 down 540 1500
//   0.6 move 560 1300
//   0.7 up   580 1100
//   1.0 swipe 1.2 100 1200 980 1000   # down at 1.0, moves each frame, up at 1.2
#include <functional>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

struct Pointer {
  int id = 0;
  Vec2 position{};
  Vec2 delta{};  // movement since the previous frame
  bool down = false;
  bool held = false;
  bool up = false;
};

// One change of a pointer, as a source reports it (window, script, a bot).
struct PointerEvent {
  enum class Kind { Down, Move, Up };
  Kind kind = Kind::Down;
  int id = 0;
  Vec2 position{};
};

class Input {
 public:
  static int PointerCount();
  // Null when fewer pointers exist.
  static const Pointer* GetPointer(int index);
  static bool AnyPointerHeld() { return GetPointer(0) && GetPointer(0)->held; }

  // Fed by the application (window events) and by the script.
  static void BeginFrame();
  static void PointerDown(int id, Vec2 position);
  static void PointerMove(int id, Vec2 position);
  static void PointerUp(int id, Vec2 position);
  // Every event of every source passes the tap first: a session recorder notes it, a replayer
  // drops it (returns false) and feeds its file's events through Apply instead.
  using Tap = std::function<bool(const PointerEvent&)>;
  static void SetTap(Tap tap);
  static void Apply(const PointerEvent& event);
  // The mouse wheel: `steps` notches this frame (positive: away from the player, towards the
  // top), at `position`. WheelSteps is 0 in a frame without a turn. It only scrolls views, so
  // it does not pass the tap: sessions hold the pointers' events.
  static void Wheel(Vec2 position, float steps);
  static float WheelSteps();
  static Vec2 WheelPosition();

  // Loads a script; logs each bad line and returns false when the file is unusable.
  static bool LoadScript(const std::string& path);
  static bool ParseScript(const std::string& text, const std::string& name);
  // Applies script events due by `now` (seconds since start).
  static void PlayScript(double now);
  static bool ScriptFinished();

 private:
  static void Feed(const PointerEvent& event);
};

}  // namespace engine
