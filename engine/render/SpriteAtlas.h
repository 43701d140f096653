#pragma once
// A set of named sprites packed into one or a few textures at load, so that drawing many of
// them costs few draw calls. Loaded by resource path from a manifest, "Atlas/<Name>.json":
//   {"sprites":[{"name":"Gold","svg":"Sprites/UI/Icon_Gold",
//                "border":[l,t,r,b],   optional nine-slice insets in pixels
//                "pivot":[x,y]}]}      optional, 0..1 from the bottom-left (default centre)
// Entries whose picture is missing or unreadable are reported once and left out.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Sprite.h"

namespace engine {

class SpriteAtlas {
 public:
  struct Entry {
    std::string name;
    std::shared_ptr<Texture> picture;
    Vec2 pivot{0.5f, 0.5f};
    SpriteBorder border;
  };

  // Packs the pictures; `path` is the atlas's resource path (sprites refer back to it).
  SpriteAtlas(std::string path, std::vector<Entry> entries);

  const std::string& Path() const { return path_; }
  // The sprite of that name, handed out as a copy named "<name>(Clone)" (the same copy on
  // every call); null, with one warning per name, when the atlas has none.
  std::shared_ptr<Sprite> GetSprite(std::string_view name) const;
  bool HasSprite(std::string_view name) const { return sprites_.count(name) > 0; }
  size_t SpriteCount() const { return sprites_.size(); }
  size_t PageCount() const { return pages_.size(); }
  const Texture& Page(size_t index) const { return *pages_[index]; }

 private:
  std::string path_;
  std::vector<std::shared_ptr<Texture>> pages_;
  std::map<std::string, std::shared_ptr<Sprite>, std::less<>> sprites_;
  mutable std::map<std::string, std::shared_ptr<Sprite>, std::less<>> handedOut_;
  mutable std::set<std::string, std::less<>> reportedMissing_;
};

template <>
struct ResourceType<SpriteAtlas> {
  static constexpr const char* kName = "atlas";
  static std::vector<std::string> Extensions() { return {".json"}; }
  static std::shared_ptr<SpriteAtlas> Load(const std::string& file,
                                           const std::string& resourcePath);
};

}  // namespace engine
