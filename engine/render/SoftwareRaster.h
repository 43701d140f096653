#pragma once
// The software renderer's own filler. SDL's software renderer turns every rotated sprite into a
// freshly rotated surface, fills blended triangles through a generic per-pixel path, and
// blends through per-pixel blitters that need a device copy of every texture. Here every quad
// is filled straight into the renderer's target surface from the texture's own pixels in
// memory (so the software path keeps no device copy of any texture): upright rectangles row by
// row, as SDL places a copied rectangle, and other quads as two triangles in spans per row
// with an affine texture mapping. Either way a row of texels is laid over the target by
// Blender (SDL's blend equations, four pixels at a time).
#include <cstdint>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/Blender.h"
#include "engine/render/ScaledPictures.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Rect;
struct SDL_FRect;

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
  // An upright rectangle: the texels `source` over `dest` (design pixels), mirrored as asked
  // and tinted by `colour`, placed on whole pixels as SDL places a copied rectangle, sampled
  // bilinearly when the sizes differ. False (nothing drawn) unless the output is unscaled.
  bool Rect(const Texture& texture, const SDL_Rect& source, const SDL_FRect& dest, bool mirrorX,
            bool mirrorY, const Vertex& colour, BlendMode blend);
  // Target pixels covered since the last call (the frame's fill, for overdraw).
  int64_t TakeFilled();

  struct TexelView;  // where a quad's texels are read from

 private:
  struct Plane;  // a value interpolated across a triangle
  struct Corner {
    float x, y;
  };
  // One axis of a stretched rectangle: for each target pixel the two texels around its
  // sample point and the weight of the second, in 1/256.
  struct Taps {
    std::vector<int> first, second, weight;
  };
  void Fill(const Corner* p, const Vertex* v, const Texture* texture, const TexelView* view,
            BlendMode blend, bool smooth);
  static TexelView Whole(const Texture& texture);
  TexelView Compact(const Texture& texture, const Vertex* quad, const Corner* corners);
  // Columns [from, from + count) of a stretched rectangle's row into out: rowA towards rowB
  // by weight / 256.
  void StretchRow(const SDL_Surface& pixels, int from, int count, int rowA, int rowB, int weight,
                  uint32_t* out);
  const uint32_t* Prescale(const SDL_Surface& pixels, const ScaledPictures::Key& key);
  uint32_t* TargetRow(int y) const;

  SDL_Surface* target_ = nullptr;
  Vec2 scale_{1, 1};
  Vec2 offset_{0, 0};  // the viewport's origin, in output pixels
  int clipX0_ = 0, clipY0_ = 0, clipX1_ = 0, clipY1_ = 0;
  PixelLayout layout_;
  int64_t filled_ = 0;
  std::vector<uint32_t> texels_;             // one row of sampled texels
  std::vector<uint32_t> between_;            // one row of texels between two texture rows
  std::vector<uint32_t> compact_;            // a turned quad's texels side by side
  std::vector<int> clearFirst_, clearLast_;  // where its rows' clear margins end
  Taps columns_, rows_;
  // One for every raster of the process: the world's, the interface's and an overlay's lists
  // draw into the same output at the same scale, and copies of their own would each take a
  // block of twice the output's pixels and copy a picture drawn by two of them twice.
  static ScaledPictures& Scaled();
};

}  // namespace render_detail
}  // namespace engine
