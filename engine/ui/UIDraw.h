#pragma once
// What a graphic draws into: the node's rectangle, its mapping to the screen, the alpha of the
// canvas groups above it and the clip box of the masks above it. Quads are given in the node's
// plane (y up) with texture coordinates; clipped ones are cut to the box (their texture
// coordinates and colours follow), so clipping never breaks a batch.
#include <cstdint>

#include "engine/render/DrawList.h"
#include "engine/ui/Affine2.h"
#include "engine/ui/UIBatcher.h"

namespace engine {

struct UIQuad {
  Vec2 position[4];  // corners in order around the quad
  Vec2 uv[4];
};

class UIDraw {
 public:
  explicit UIDraw(ui_detail::UIBatcher& batch) : batch_(batch) {}

  void SetNode(const Affine2& toScreen, const Rect& rect, float alpha, const Rect* clip);
  const Rect& NodeRect() const { return rect_; }
  const Affine2& ToScreen() const { return toScreen_; }
  float Alpha() const { return alpha_; }

  // Starts the next draw item (items on one texture share a call where their order allows).
  void Begin(const Texture* texture);
  void AddQuad(const UIQuad& quad, const Color& color);
  // An axis-aligned rectangle of the node's plane; uv.x/uv.y are the coordinates at its
  // bottom-left corner, uv.width/uv.height the change towards the top-right one.
  void AddRect(const Rect& local, const Rect& uv, const Color& color);
  // A convex polygon of the node's plane, as a fan from its first corner (n up to 8).
  void AddFan(const Vec2* position, const Vec2* uv, int n, const Color& color);

 private:
  void Clipped(const Vertex (&v)[4]);

  ui_detail::UIBatcher& batch_;
  Affine2 toScreen_;
  Rect rect_{};
  float alpha_ = 1;
  bool clipped_ = false;
  Rect clip_{};
};

}  // namespace engine
