#pragma once
// The renderer's counts summed over a benchmark's frames and reported per frame: draw calls,
// quads and overdraw (output pixels filled over pixels of the screen, 1 for one full-screen
// layer).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/render/Renderer.h"

namespace bench {

class FrameStats {
 public:
  // After each frame.
  void Add() {
    const engine::RenderStats& s = engine::Renderer::Stats();
    ++frames_;
    drawCalls_ += s.drawCalls;
    quads_ += s.quads;
    overdraw_ += s.Overdraw();
  }
  int64_t Frames() const { return frames_; }
  void Report(benchmark::State& state) const {
    if (frames_ == 0) return;
    state.counters["draw_calls_per_frame"] = double(drawCalls_) / double(frames_);
    state.counters["quads_per_frame"] = double(quads_) / double(frames_);
    state.counters["overdraw"] = overdraw_ / double(frames_);
  }

 private:
  int64_t frames_ = 0, drawCalls_ = 0, quads_ = 0;
  double overdraw_ = 0;
};

}  // namespace bench
