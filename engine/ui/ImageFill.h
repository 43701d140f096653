#pragma once
// Internal: the radial fill of an Image.
#include "engine/ui/UIDraw.h"

namespace engine::ui_detail {

// The part of `rect` swept by a hand turning `amount` of a full turn around the centre,
// starting at the middle of one edge (origin 0 bottom, 1 right, 2 top, 3 left).
void EmitRadial(UIDraw& draw, const Rect& rect, const Rect& uv, const Color& color, float amount,
                int origin, bool clockwise);

}  // namespace engine::ui_detail
