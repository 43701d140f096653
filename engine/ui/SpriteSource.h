#pragma once
// The sprite an Image shows, with the reference it was asked for. A template naming a sprite
// that cannot be loaded leaves the image empty (the loader has said which one), whereas an
// image that was never given a sprite draws its colour as a plain rectangle.
// Reads from a resource path or "Atlas/<Name>#<Sprite>", as every sprite field does.
#include <memory>
#include <string>

#include "engine/render/Sprite.h"

namespace engine {

class SpriteSource {
 public:
  SpriteSource() = default;
  SpriteSource(std::shared_ptr<Sprite> sprite) : sprite_(std::move(sprite)) {}
  SpriteSource& operator=(std::shared_ptr<Sprite> sprite) {
    sprite_ = std::move(sprite);
    missing_.clear();
    return *this;
  }

  Sprite* Get() const { return sprite_.get(); }
  const std::shared_ptr<Sprite>& Shared() const { return sprite_; }
  Sprite* operator->() const { return sprite_.get(); }
  explicit operator bool() const { return sprite_ != nullptr; }
  // The reference that could not be loaded; empty when none failed.
  const std::string& Missing() const { return missing_; }
  void SetMissing(std::string reference) {
    sprite_.reset();
    missing_ = std::move(reference);
  }

 private:
  std::shared_ptr<Sprite> sprite_;
  std::string missing_;
};

}  // namespace engine
