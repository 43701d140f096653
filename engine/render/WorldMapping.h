#pragma once
// Internal: maps points of a renderable's local plane to the screen through a view, with the
// transform's world position, rotation and scale read once per draw.
#include "engine/render/View.h"
#include "engine/scene/Transform.h"

namespace engine::render_detail {

struct WorldMapping {
  Vec3 position;
  Quat rotation;
  Vec3 scale;
  const View* view = nullptr;  // needed by operator() only

  explicit WorldMapping(const Transform& t)
      : position(t.Position()), rotation(t.Rotation()), scale(t.LossyScale()) {}
  WorldMapping(const Transform& t, const View& v) : WorldMapping(t) { view = &v; }
  Vec3 ToWorld(Vec3 local) const { return position + rotation * local.Scale(scale); }
  Vec2 operator()(Vec2 local) const {
    Vec3 s = view->WorldToScreen(ToWorld({local.x, local.y, 0}));
    return {s.x, s.y};
  }
};

}  // namespace engine::render_detail
