/*
 * Turns an image's settings into textured geometry for its node. Emit picks the texture, opens the
 * draw with Begin and then chooses by type: a single quad, EmitSliced's grid of cells, or
 * EmitFilled, which cuts one quad down or hands over to EmitRadial. Texture rectangles taken from
 * a sprite have a negative height, and the helpers keep that sign by scaling and adding signed
 * sizes.
 */
#include "engine/ui/Image.h"

#include "engine/render/RenderCodecs.h"
#include "engine/render/SpriteMesh.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/ImageFill.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UICodecs.h"

namespace engine {
namespace {

// Texture coordinates of the sprite's region as a rectangle from its bottom-left corner.
Rect RegionUv(const Sprite& s) {
  const Rect r = s.Region();
  const float tw = float(s.GetTexture().Width()), th = float(s.GetTexture().Height());
  // Texture v runs against y, so the rectangle starts at the region's lower edge and its height is
  // negative: a 64x64 region at 0, 0 of a 256x128 texture gives 0, 0.5, 0.25, -0.5.
  return {r.x / tw, (r.y + r.height) / th, r.width / tw, -r.height / th};
}

}  // namespace

const json::FieldList<Image>& Image::Fields() {
  static const json::FieldList<Image> fields = json::FieldList<Image>()
                                                   .Inherit(Graphic::Fields())
                                                   .Add("sprite", &Image::sprite)
                                                   .Add("imageType", &Image::type)
                                                   .Add("fillMethod", &Image::fillMethod)
                                                   .Add("fillOrigin", &Image::fillOrigin)
                                                   .Add("fillAmount", &Image::fillAmount)
                                                   .Add("fillClockwise", &Image::fillClockwise)
                                                   .Add("preserveAspect", &Image::preserveAspect);
  return fields;
}

void Image::SetNativeSize() {
  if (!sprite) return;
  if (auto* rt = GetComponent<RectTransform>()) {
    // Closing the anchor box makes sizeDelta the whole size; with anchors apart, the parent's
    // share would be added to it.
    rt->anchorMax = rt->anchorMin;
    rt->sizeDelta = sprite->Size();
  }
}

Vec2 Image::PreferredSize(float) {
  return sprite ? sprite->Size() : Vec2{};
}

Rect Image::Fitted(const Rect& rect) const {
  if (!preserveAspect || !sprite || sprite->Size().y <= 0 || rect.height <= 0) return rect;
  const float want = sprite->Size().x / sprite->Size().y;
  Rect r = rect;
  if (rect.width / rect.height > want) {
    r.width = rect.height * want;
    // For a rectangle relative to its pivot, -rect.x / rect.width is the pivot fraction, so
    // shrinking leaves the pivot in place. A square sprite in -100, -50, 200, 100 gets width 100
    // and x = -100 + 100 * 0.5 = -50.
    r.x += (rect.width - r.width) * (-rect.x / rect.width);
  } else {
    r.height = rect.width / want;
    r.y += (rect.height - r.height) * (-rect.y / rect.height);
  }
  return r;
}

void Image::Emit(UIDraw& draw) {
  const Rect& rect = draw.NodeRect();
  const Color c = DrawColor(color, draw.Alpha());
  // A non-empty Missing() draws nothing, while an image with no sprite goes on with a null
  // texture. The size test also keeps Fitted from dividing by a zero width.
  if (c.a <= 0 || rect.width <= 0 || rect.height <= 0 || !sprite.Missing().empty()) return;
  const Sprite* s = sprite.Get();
  draw.Begin(s ? (IsGrey() ? &s->GetTexture().Grey() : &s->GetTexture()) : nullptr);
  const Rect uv = s ? RegionUv(*s) : Rect{0, 0, 1, 1};
  switch (type) {
    case ImageType::Sliced:
      if (s && !s->Border().Empty()) return EmitSliced(draw, rect, c);
      return draw.AddRect(rect, uv, c);
    case ImageType::Filled:
      return EmitFilled(draw, Fitted(rect), uv, c);
    case ImageType::Simple:
      break;
  }
  draw.AddRect(Fitted(rect), uv, c);
}

// Needs a sprite, which Emit checks first. Both axes are cut into matching position and texture
// edges, and neighbouring edges bound a cell, so four edges per axis give nine cells. Cells
// without area are skipped.
void Image::EmitSliced(UIDraw& draw, const Rect& rect, const Color& c) const {
  const Sprite& s = *sprite.Get();
  const Rect uv = RegionUv(s);
  const SpriteBorder b = s.Border();
  const float tw = float(s.GetTexture().Width()), th = float(s.GetTexture().Height());
  using render_detail::AxisEdges;
  const auto xs =
      AxisEdges(rect.x, rect.x + rect.width, uv.x, uv.x + uv.width, b.left, b.right, 1, tw, true);
  const auto ys =
      AxisEdges(rect.y, rect.y + rect.height, uv.y, uv.y + uv.height, b.bottom, b.top, 1, th, true);
  for (int j = 0; j + 1 < ys.count; ++j) {
    for (int i = 0; i + 1 < xs.count; ++i) {
      const Rect cell{xs.at[i], ys.at[j], xs.at[i + 1] - xs.at[i], ys.at[j + 1] - ys.at[j]};
      if (cell.width <= 0 || cell.height <= 0) continue;
      draw.AddRect(cell, {xs.uv[i], ys.uv[j], xs.uv[i + 1] - xs.uv[i], ys.uv[j + 1] - ys.uv[j]}, c);
    }
  }
}

void Image::EmitFilled(UIDraw& draw, const Rect& rect, const Rect& uv, const Color& c) const {
  const float amount = Clamp01(fillAmount);
  if (amount <= 0) return;
  if (fillMethod == FillMethod::Radial360)
    return ui_detail::EmitRadial(draw, rect, uv, c, amount, fillOrigin, fillClockwise);
  const bool horizontal = fillMethod == FillMethod::Horizontal;
  const bool fromFar = fillOrigin == 1;  // right, or top
  Rect r = rect, t = uv;
  if (horizontal) {
    r.width *= amount;
    t.width *= amount;
    if (fromFar) {
      // Moves the cut quad to the far side: 200 wide at 0.25 leaves 50, shifted by 150. The
      // texture moves by the same fraction, so the sprite is revealed rather than squeezed.
      r.x += rect.width - r.width;
      t.x += uv.width - t.width;
    }
  } else {
    r.height *= amount;
    t.height *= amount;
    if (fromFar) {
      r.y += rect.height - r.height;
      t.y += uv.height - t.height;
    }
  }
  draw.AddRect(r, t, c);
}

}  // namespace engine
