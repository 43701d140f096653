/*
 * Registers the template fields common to graphics and computes the final colour their quads are
 * drawn with.
 */
#include "engine/ui/Graphic.h"

#include "engine/json/MathCodecs.h"
#include "engine/render/RenderCodecs.h"

namespace engine {

const json::FieldList<Graphic>& Graphic::Fields() {
  static const json::FieldList<Graphic> fields = json::FieldList<Graphic>()
                                                     .Add("color", &Graphic::color)
                                                     .Add("raycastTarget", &Graphic::raycastTarget)
                                                     .Add("material", &Graphic::material);
  return fields;
}

Color Graphic::DrawColor(const Color& base, float alpha) const {
  Color c{base.r * tint_.r, base.g * tint_.g, base.b * tint_.b, base.a * tint_.a * alpha};
  // Greys after tinting, so a tint still changes the brightness. The weights add up to 1: white
  // stays white, pure red becomes 0.299, and alpha is untouched.
  if (IsGrey()) c.r = c.g = c.b = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
  return c;
}

}  // namespace engine
