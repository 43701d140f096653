/*
 * Turns a label's fields into glyph quads in two cached stages, layout and quads, and draws the
 * result. UpdateLayout copies the inputs into probe_ and lays out again when they differ from
 * built_, which also marks the quads outdated. PrepareGlyphs rebuilds outdated quads and, when
 * called from Refresh, those of an earlier atlas generation. Emit goes through the same steps
 * before placing the block in the node's rectangle. PreferredSize shares this cache, so measuring
 * a wrapped label at another width replaces the layout it is drawn from.
 */
#include "engine/ui/Text.h"

#include <cmath>

#include "engine/json/MathCodecs.h"
#include "engine/ui/TextRaster.h"

namespace engine {
namespace {

uint64_t layouts = 0;
uint64_t renders = 0;

}  // namespace

const json::FieldList<Text>& Text::Fields() {
  static const json::FieldList<Text> fields = json::FieldList<Text>()
                                                  .Inherit(Graphic::Fields())
                                                  .Add("text", &Text::text)
                                                  .Add("font", &Text::font)
                                                  .Add("fontSize", &Text::fontSize)
                                                  .Add("bold", &Text::bold)
                                                  .Add("alignment", &Text::alignment)
                                                  .Add("lineSpacing", &Text::lineSpacing)
                                                  .Add("richText", &Text::richText)
                                                  .Add("wrap", &Text::wrap)
                                                  .Add("bestFit", &Text::bestFit)
                                                  .Add("minSize", &Text::minSize)
                                                  .Add("maxSize", &Text::maxSize)
                                                  .Add("outlineWidth", &Text::outlineWidth)
                                                  .Add("outlineColor", &Text::outlineColor)
                                                  .Add("shadowOffset", &Text::shadowOffset)
                                                  .Add("shadowColor", &Text::shadowColor);
  return fields;
}

uint64_t Text::LayoutCount() {
  return layouts;
}
uint64_t Text::RenderCount() {
  return renders;
}

void Text::Capture(Inputs& in, const Rect& rect) const {
  in.text = text;  // reuses the buffer: no allocation unless the text grew
  in.font = font;
  in.fontSize = fontSize;
  in.minSize = minSize;
  in.maxSize = maxSize;
  in.outlineWidth = outlineWidth;
  in.bold = bold;
  in.richText = richText;
  in.wrap = wrap;
  in.bestFit = bestFit;
  in.alignment = alignment;
  in.lineSpacing = lineSpacing;
  // The width matters only when wrapping or fitting, the height only when fitting.
  in.width = wrap || bestFit ? rect.width : -1;
  in.height = bestFit ? rect.height : -1;
  // Alpha is pinned to 1 so that a fade does not count as a change; EmitGlyphs multiplies the real
  // one in.
  in.rgb = {color.r, color.g, color.b, 1};
  in.outlineColor = outlineColor;
  in.shadowColor = shadowColor;
  in.shadowOffset = shadowOffset;
}

Font* Text::ResolveFont() {
  if (!face_ || faceFor_ != font) {
    face_ = font.empty() ? Font::Default() : Resources::Load<Font>(font);
    faceFor_ = font;
  }
  return face_.get();
}

bool Text::UpdateLayout(const Rect& rect) {
  Font* face = ResolveFont();
  if (!face) return false;
  Capture(probe_, rect);
  if (laidOut_ && probe_ == built_) return true;
  // built_ must hold the new inputs before Build, since BuildAt takes its colour from there;
  // swapping keeps the old string buffers for the next probe.
  std::swap(built_, probe_);
  Build(*face, rect);
  laidOut_ = true;
  rendered_ = false;
  return true;
}

void Text::BuildAt(Font& face, int size, float width) {
  TextStyle base{built_.rgb, fontSize, bold};
  base.color.a = 1;
  rich_.Parse(text, base, richText);
  options_.maxWidth = width;
  options_.wrap = wrap;
  options_.lineSpacing = lineSpacing;
  // With fontSize 32 and size 24 the scale is 0.75, and a run whose own size is 40 is laid out at
  // 30.
  options_.sizeScale = fontSize > 0 ? float(size) / float(fontSize) : 1;
  options_.base = base;
  ui_detail::FontMeasure measure(face);
  // layout_ keeps pointers to rich_ and options_ and reads them again when the quads are made, so
  // both are members; the measure is used only during this call.
  layout_.Build(rich_, options_, measure);
  usedSize_ = size;
  ++layouts;
}

void Text::Build(Font& face, const Rect& rect) {
  effects_ = {outlineWidth, outlineColor, shadowOffset, shadowColor};
  effects_.ComputePads();
  const float width = rect.width - effects_.padLeft - effects_.padRight;
  if (!bestFit) return BuildAt(face, fontSize, width);
  // The largest size that fits, by halving the range.
  int lo = std::max(1, minSize), hi = std::max(lo, maxSize), best = lo;
  // For 10 to 40 the first try is 25, then 33 if it fits or 17 if not. best starts at the lower
  // bound, which is therefore used even when no size fits.
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    BuildAt(face, mid, width);
    const bool fits = layout_.Height() <= rect.height && (wrap || layout_.Width() <= width);
    if (fits)
      best = mid, lo = mid + 1;
    else
      hi = mid - 1;
  }
  // The last size tried may have been one that did not fit, which leaves layout_ at the wrong
  // size.
  if (usedSize_ != best) BuildAt(face, best, width);
}

Vec2 Text::PreferredSize(float width) {
  Rect r{0, 0, width, built_.height > 0 ? built_.height : 0};
  if (!UpdateLayout(r)) return {};
  return {layout_.Width() + effects_.padLeft + effects_.padRight,
          layout_.Height() + effects_.padTop + effects_.padBottom};
}

bool Text::PrepareGlyphs(const Rect& rect, float alpha, bool renewStale) {
  // The cheap tests come first, so an invisible or empty label is not laid out here; once
  // UpdateLayout succeeds, face_ is set for the call below.
  if (DrawColor({1, 1, 1, color.a}, alpha).a <= 0 || text.empty() || !UpdateLayout(rect))
    return false;
  ui_detail::GlyphAtlas& atlas = ui_detail::GlyphAtlas::Shared();
  if (!rendered_ || (renewStale && glyphs_.generation != atlas.Generation())) {
    ui_detail::BuildGlyphQuads(rich_, layout_, HorizontalFraction(alignment), *face_, effects_,
                               atlas, glyphs_);
    rendered_ = true;
    ++renders;
  }
  return true;
}

void Text::Refresh(const Rect& rect, float alpha) {
  PrepareGlyphs(rect, alpha, true);
}

void Text::Emit(UIDraw& draw) {
  const Rect& rect = draw.NodeRect();
  if (!PrepareGlyphs(rect, draw.Alpha(), false)) return;
  const float ax = HorizontalFraction(alignment), ay = VerticalFraction(alignment);
  const float blockW = layout_.Width() + effects_.padLeft + effects_.padRight;
  const float blockH = layout_.Height() + effects_.padTop + effects_.padBottom;
  const float left = rect.x + (rect.width - blockW) * ax;
  // y runs upwards: in a rectangle at 0 of height 100, a block of 40 with ay 0.5 has its top at 70
  // and its bottom at 30.
  const float top = rect.y + rect.height - (rect.height - blockH) * ay;
  // Whole screen pixels for the block's corner when the node is not rotated: glyphs sampled
  // between pixels look blurred.
  const Affine2& m = draw.ToScreen();
  Vec2 snap{};
  if (m.AxisAligned() && m.a != 0 && m.d != 0) {
    const Vec2 s = m.Apply({left, top});
    // The correction is found in pixels and divided by the scale to return to node units: at scale
    // 2, a corner at 10.4 moves by -0.2.
    snap = {(std::round(s.x) - s.x) / m.a, (std::round(s.y) - s.y) / m.d};
  }
  // Drawn one to one, the transparent ring around each glyph would only cost blending.
  const bool unscaled = m.AxisAligned() && std::fabs(m.a) == 1 && std::fabs(m.d) == 1;
  EmitGlyphs({left + snap.x, top + snap.y}, unscaled ? ui_detail::GlyphAtlas::kRing : 0, draw);
}

void Text::EmitGlyphs(Vec2 corner, int inset, UIDraw& draw) {
  const Texture* page = nullptr;
  for (const ui_detail::GlyphQuad& q : glyphs_.quads) {
    if (q.page != page) draw.Begin(q.page);
    page = q.page;
    const float x = float(q.x + inset), y = float(q.y + inset);
    const float w = float(q.width - 2 * inset), h = float(q.height - 2 * inset);
    const Rect box{corner.x + float(q.left + inset), corner.y - float(q.top + inset) - h, w, h};
    // Texel coordinates are taken now: the page may have grown since the quad was made.
    const float pw = float(page->Width()), ph = float(page->Height());
    // Texture rows run downwards and the box upwards, so v starts at the glyph's lower edge and
    // its height is negative.
    const Rect uv{x / pw, (y + h) / ph, w / pw, -h / ph};
    draw.AddRect(box, uv,
                 DrawColor({q.color.r, q.color.g, q.color.b, q.color.a * color.a}, draw.Alpha()));
  }
}

}  // namespace engine
