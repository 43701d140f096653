#pragma once
// The software renderer's own quad filler. SDL's software renderer turns every rotated sprite
// into a freshly rotated surface and fills blended triangles through a generic per-pixel
// path, which made a busy frame cost tens of milliseconds. Here each quad is filled straight
// into the renderer's target surface from the texture's own pixels in memory (so the software
// path needs no device copy of the textures it fills from): one pass per quad, spans per row, an
// affine texture mapping, and pixels that are opaque at full colour copied without blending. The
// blending arithmetic is SDL's, so the frames look as they did. (DrawList still hands upright
// rectangles at an unscaled output to SDL's blitters, which are quick at those.)
#include <cstdint>

#include "engine/math/Math.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Rect;

namespace engine {

class Texture;
struct Vertex;
enum class BlendMode;

namespace render_detail {

class SoftwareRaster {
 public:
  // Targets the renderer's output for the quads that follow; false when it cannot be drawn
  // into directly (then SDL draws them).
  bool Begin(SDL_Renderer* renderer);
  // Corners in order around the quad (design pixels), as DrawList keeps them; drawn as the
  // triangles (a, b, c) and (c, d, a). Smooth samples bilinearly (how SDL scales and turns a
  // blitted rectangle); otherwise the nearest texel (how it fills triangles). A null texture
  // fills with the vertex colours.
  void Quad(const Vertex* quad, const Texture* texture, BlendMode blend, bool smooth);
  // Copies `source` of a texture whose pixels are all opaque, unscaled, with its top-left corner
  // at (x, y) design pixels. False (nothing drawn) unless the output is unscaled and the corner
  // falls on whole pixels; SDL draws it then.
  bool CopyOpaque(const Texture& texture, const SDL_Rect& source, float x, float y);

 private:
  struct Plane;  // a value interpolated across a triangle
  struct Corner {
    float x, y;
  };
  void Fill(const Corner* p, const Vertex* v, const Texture* texture, BlendMode blend, bool smooth);

  SDL_Surface* target_ = nullptr;
  Vec2 scale_{1, 1};
  Vec2 offset_{0, 0};  // the viewport's origin, in output pixels
  int clipX0_ = 0, clipY0_ = 0, clipX1_ = 0, clipY1_ = 0;
  uint32_t shiftR_ = 0, shiftG_ = 0, shiftB_ = 0, shiftA_ = 0;
  bool hasAlpha_ = false;
};

}  // namespace render_detail
}  // namespace engine
