#pragma once
// Internal: the interface pass of one frame. Prepare lays every canvas out (content size
// fitters children first, then rectangles, layout groups and placements top-down) and lists
// what draws, in draw order: canvases that sort alone by (sortingOrder, hierarchy order), each
// with its nodes depth first. Draw emits that list into one DrawList (through a UIBatcher,
// so that items on one texture share a draw call where their overlaps allow) and flushes it;
// Raycast walks it backwards. The list holds plain pointers, valid until the frame's drawing
// (destruction waits for the frame's end); a query after that lists the world again.
#include <cstdint>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/ui/Affine2.h"
#include "engine/ui/UIBatcher.h"
#include "engine/ui/UIStats.h"

namespace engine {
class Canvas;
class Graphic;
class Renderable;
class SceneObject;
}  // namespace engine

namespace engine::ui_detail {

class UIFrame {
 public:
  static UIFrame& Get();

  void Prepare();
  // Prepare, unless that was done in this frame already.
  void EnsurePrepared();
  void Draw();
  // The layout of a frame that is not drawn (the same sizes and places as Draw).
  void Layout();
  Graphic* Raycast(Vec2 screen) const;
  const UIStats& Stats() const { return stats_; }

 private:
  struct State {
    Affine2 toScreen;
    Rect rect{};
    float alpha = 1;
    bool blocks = true;      // every canvas group above lets pointers hit
    bool raycaster = false;  // the nearest canvas has an enabled GraphicRaycaster
    int clip = -1;           // index into clips_, -1: none
    uint32_t group = 0;
    Canvas* root = nullptr;
  };
  struct Entry {
    Graphic* graphic = nullptr;
    Renderable* renderable = nullptr;
    State state;
  };
  struct Group {
    int sortingOrder;
    uint32_t seen;
  };

  void Fit(SceneObject& o);
  void Visit(SceneObject& o, const State& parent, bool isRoot);
  bool Place(SceneObject& o, const State& parent, bool isRoot, State& s);
  void Collect(SceneObject& o, const State& s);
  int AddClip(const State& s);
  void Order();
  // Every graphic's Refresh, in drawing order.
  void RefreshGraphics();

  std::vector<Canvas*> canvases_;
  std::vector<Canvas*> roots_;
  std::vector<Entry> entries_;  // hierarchy order
  std::vector<Group> groups_;
  std::vector<uint32_t> byOrder_, rank_, starts_, ordered_;
  std::vector<Rect> clips_;
  DrawList list_;
  UIBatcher batch_{list_};
  int64_t preparedFrame_ = -1;
  UIStats stats_;
};

}  // namespace engine::ui_detail
