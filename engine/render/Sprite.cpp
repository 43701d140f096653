/*
 * Makes sprites from image files and copies them under new names. A loaded picture is either
 * placed in a page shared with others or kept as a texture of its own, and the sprite records
 * which region of that texture to draw. Sprites hold their texture by shared ownership, so a copy
 * duplicates no pixels.
 */
#include "engine/render/Sprite.h"

#include "engine/render/ImageFile.h"
#include "engine/render/SpritePages.h"

namespace engine {

Sprite::Sprite(std::string name, std::shared_ptr<const Texture> texture, Rect region, Vec2 pivot,
               SpriteBorder border, std::string resourcePath)
    : name_(std::move(name)),
      texture_(std::move(texture)),
      region_(region),
      pivot_(pivot),
      border_(border),
      resourcePath_(std::move(resourcePath)) {}

std::shared_ptr<Sprite> Sprite::Copy(std::string name, std::string resourcePath) const {
  return std::make_shared<Sprite>(std::move(name), texture_, region_, pivot_, border_,
                                  std::move(resourcePath));
}

std::shared_ptr<Sprite> ResourceType<Sprite>::Load(const std::string& file,
                                                   const std::string& resourcePath) {
  std::shared_ptr<Texture> picture = render_detail::LoadImageFile(file, resourcePath);
  if (!picture) return nullptr;
  // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path becomes
  // the name.
  std::string name = resourcePath.substr(resourcePath.find_last_of('/') + 1);
  Rect region{0, 0, float(picture->Width()), float(picture->Height())};
  std::shared_ptr<const Texture> texture = picture;
  // Texture and region must change together, since the region counts pixels of the texture it goes
  // with.
  if (auto shared = render_detail::PlaceInSharedPage(*picture)) {
    texture = shared->page;
    region = shared->region;
  } else {
    // A picture of its own is read again when needed after a while unused (Texture.h).
    picture->ReloadFrom(file);
  }
  return std::make_shared<Sprite>(std::move(name), std::move(texture), region, Vec2{0.5f, 0.5f},
                                  SpriteBorder{}, resourcePath);
}

}  // namespace engine
