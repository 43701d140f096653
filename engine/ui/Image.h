#pragma once
// Draws a sprite over its node's rectangle, tinted by its colour; without a sprite, a plain
// rectangle of its colour. Types:
//   Simple  the whole sprite stretched over the rectangle (or fitted, with preserveAspect)
//   Sliced  nine-slice: the sprite's border keeps its pixel size, edges and centre stretch
//   Filled  only a part, fillAmount 0..1, growing by fillMethod from fillOrigin:
//           Horizontal (origin 0 left, 1 right), Vertical (0 bottom, 1 top),
//           Radial360 (0 bottom, 1 right, 2 top, 3 left; clockwise unless fillClockwise is false)
// Template fields: Graphic's, "sprite" (resource path or "Atlas/<Name>#<Sprite>"), "imageType"
// (0 simple, 1 sliced, 2 filled), "fillMethod" (0 horizontal, 1 vertical, 2 radial 360),
// "fillOrigin", "fillAmount", "fillClockwise", "preserveAspect".
#include "engine/ui/Graphic.h"
#include "engine/ui/SpriteSource.h"

namespace engine {

enum class ImageType { Simple = 0, Sliced = 1, Filled = 2 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };

class Image : public Graphic {
 public:
  SpriteSource sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  float fillAmount = 1;
  bool fillClockwise = true;
  bool preserveAspect = false;

  static const json::FieldList<Image>& Fields();

  // Sizes the node's rectangle to the sprite's pixel size.
  void SetNativeSize();
  void Emit(UIDraw& draw) override;
  Vec2 PreferredSize(float width) override;

 private:
  Rect Fitted(const Rect& rect) const;
  void EmitSliced(UIDraw& draw, const Rect& rect, const Color& c) const;
  void EmitFilled(UIDraw& draw, const Rect& rect, const Rect& uv, const Color& c) const;
};

}  // namespace engine
