#pragma once
// Base of everything an interface node draws (Image, Text): colour, whether pointer events may
// hit it, and its material (none: as it is; "Materials/ImageGrey": greyed out). Selectables
// tint their target graphic (pressed, disabled) on top of its colour.
// Template fields: "color", "raycastTarget", "material".
#include <memory>

#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "engine/ui/UIDraw.h"

namespace engine::json {
template <class>
class FieldList;
}

namespace engine {

class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;
  std::shared_ptr<Material> material;

  static const json::FieldList<Graphic>& Fields();

  bool IsGrey() const { return material && material->shading == Shading::Grey; }
  void SetTint(const Color& tint) { tint_ = tint; }
  const Color& Tint() const { return tint_; }
  // color × tint, faded by `alpha` (canvas groups) and greyed by the material.
  Color DrawColor(const Color& base, float alpha) const;

  // Brings what the graphic draws from up to date for this frame (`rect` and `alpha` as Emit will
  // see them). Every graphic is refreshed before any emits, in drawn and undrawn frames alike: a
  // shared page that grew while the frame was being emitted would leave the texel coordinates
  // of the quads emitted before it wrong, and an undrawn frame must leave the pages as a drawn
  // one does.
  virtual void Refresh(const Rect& rect, float alpha) {
    (void)rect;
    (void)alpha;
  }
  // Adds the graphic's quads for this frame.
  virtual void Emit(UIDraw& draw) = 0;
  // The size it would like (content size fitters); `width` is the width it has now.
  virtual Vec2 PreferredSize(float width) {
    (void)width;
    return {};
  }

 private:
  Color tint_ = Color::White();
};

}  // namespace engine
