#pragma once
// Collects a frame's quads and draws them with as few SDL_RenderGeometry calls as possible.
// Each submission is an item with a sort key (sorting order, then a sequence number: creation
// order) and a texture and blend mode; Flush orders the items (stable, so an item's own quads
// keep their order) and merges neighbours that share texture and blend mode into one call.
// Storage is kept between frames, so a steady frame allocates nothing.
#include <cstdint>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/SoftwareRaster.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class Texture;

enum class BlendMode { Alpha = 0, Additive = 1 };

// Laid out as SDL_Vertex: position in screen pixels, colour, texture coordinates 0..1.
struct Vertex {
  float x = 0, y = 0;
  uint8_t r = 255, g = 255, b = 255, a = 255;
  float u = 0, v = 0;
};

// drawCalls counts runs of one texture and blend mode: one SDL_RenderGeometry each on the
// accelerated renderers. (On the software renderer the quads are filled by SoftwareRaster.)
// filled counts the output pixels the quads covered (on the software renderer the pixels
// actually filled; elsewhere the quads' areas), so filled / screen is the frame's overdraw.
struct RenderStats {
  int drawCalls = 0;
  int quads = 0;
  int64_t filled = 0;
  int64_t screen = 0;  // output pixels
  double Overdraw() const { return screen > 0 ? double(filled) / double(screen) : 0.0; }
};

class DrawList {
 public:
  // Quads lying wholly outside these bounds (screen pixels) are dropped.
  void SetBounds(Rect bounds) { bounds_ = bounds; }
  // A null texture draws the vertex colours alone.
  void BeginItem(int sortingOrder, uint64_t sequence, const Texture* texture,
                 BlendMode blend = BlendMode::Alpha);
  // Corners in order around the quad; drawn as triangles (a, b, c) and (c, d, a).
  void AddQuad(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d);
  size_t QuadCount() const { return vertices_.size() / 4; }
  // Draws everything (counting into stats) and empties the list.
  void Flush(SDL_Renderer* renderer, RenderStats& stats);
  void Clear();

 private:
  struct Item {
    int order;
    uint64_t sequence;
    const Texture* texture;
    BlendMode blend;
    uint32_t firstVertex, vertexCount;
  };
  struct Target {
    SDL_Renderer* renderer = nullptr;
    bool software = false;
    Vec2 outputScale{1, 1};
    bool unscaled = true;
  };
  void Submit(const Vertex* quad, const Texture* texture, SDL_Texture* handle);
  void DrawPending(const Texture* texture);
  void FillOwn(const Vertex* quad, const Texture* texture, BlendMode blend);

  Rect bounds_{0, 0, 1080, 1920};
  std::vector<Item> items_;
  std::vector<Vertex> vertices_;
  std::vector<uint32_t> order_;
  std::vector<Vertex> batch_;
  std::vector<int> indices_;
  Target target_;
  render_detail::SoftwareRaster raster_;
  double area_ = 0;  // quads' output pixels handed to SDL this flush
};

}  // namespace engine
