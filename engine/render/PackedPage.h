#pragma once
// A texture that pictures are shelf-packed into, only as many rows tall as its shelves use: it
// starts short and grows as they fill, so a page that holds a few pictures costs a few rows, not
// a full square. Sprite pages and glyph pages are these.
#include <memory>
#include <optional>
#include <string>

#include "engine/render/AtlasPacker.h"
#include "engine/render/Texture.h"

namespace engine {

class PackedPage {
 public:
  struct Shape {
    int width = 0, maxHeight = 0, firstHeight = 0, margin = 0;
    int rowStep = 0;  // 0: the height doubles as it grows; else it grows by steps of these rows
  };
  // Nothing when the texture cannot be made.
  static std::optional<PackedPage> Make(const Shape& shape, const std::string& name);

  // Places a picture and pastes it in, growing the page; nothing when it does not fit.
  std::optional<PackedRect> Add(const Texture& picture);
  const std::shared_ptr<Texture>& Pixels() const { return texture_; }

 private:
  PackedPage(const Shape& shape, std::shared_ptr<Texture> texture)
      : shape_(shape),
        texture_(std::move(texture)),
        packer_(shape.width, shape.maxHeight, shape.margin) {}
  bool FitRows();

  Shape shape_;
  std::shared_ptr<Texture> texture_;
  ShelfPacker packer_;
};

}  // namespace engine
