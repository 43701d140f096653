#pragma once
// Counts of the last interface pass.
namespace engine {

struct UIStats {
  int drawCalls = 0;
  int quads = 0;
  int graphics = 0;  // graphics and renderables listed for drawing
  int canvases = 0;  // canvases that sort alone
};

}  // namespace engine
