#pragma once
// The world pass: every running renderable, seen through the main camera, sorted by sorting
// order then creation order, batched into few draw calls. Install joins it to the frame
// (Application::Phase::Draw); the counts of the frame's draw calls are kept for tools and
// benchmarks. UI canvases draw after it (Phase::DrawUI) with their own DrawList and Flush.
#include "engine/render/DrawList.h"

namespace engine {

class Application;

class Renderer {
 public:
  // Opens the render device on the application's renderer and adds the world pass. Call once,
  // after Application::Init. The device closes when the world is torn down at shutdown.
  static void Install(Application& app);
  // Draw calls and quads of the current frame so far (reset as the world pass starts).
  static const RenderStats& Stats();
  // Draws a list now and counts it into the frame's stats.
  static void Flush(DrawList& list);
  // Counts a draw call made without a DrawList (the debug GUI).
  static void CountDrawCall(int quads);
  // The world pass itself (Install runs it every frame).
  static void DrawWorld();
};

}  // namespace engine
