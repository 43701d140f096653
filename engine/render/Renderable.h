#pragma once
// Base of every component that draws into the world pass: sorting order, a creation sequence
// (the tie-break of the draw order) and Collect, which turns the component into quads for a
// view. Running renderables are listed for the renderer while they are enabled and active.
// A drawer with its own pass (a UI canvas showing a particle effect between its panels) sets
// worldPass = false and calls Collect itself with its own sort key.
#include <cstdint>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/View.h"
#include "engine/scene/Component.h"

namespace engine {

class Renderable : public Component {
 public:
  int sortingOrder = 0;
  bool worldPass = true;

  Renderable() : sequence_(NextSequence()) {}
  uint64_t Sequence() const { return sequence_; }
  // Adds this component's quads for one frame; `order` and `sequence` key them in the list.
  virtual void Collect(DrawList& list, const View& view, int order, uint64_t sequence) = 0;
  void Collect(DrawList& list, const View& view) { Collect(list, view, sortingOrder, sequence_); }

  void OnEnable() override;
  void OnDisable() override;

  // Every running renderable, in no particular order.
  static void Running(std::vector<Renderable*>& out);
  static uint64_t NextSequence();

 private:
  uint64_t sequence_;
  size_t runningIndex_ = SIZE_MAX;
};

}  // namespace engine
