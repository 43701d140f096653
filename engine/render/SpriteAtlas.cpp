/*
 * Builds a sprite atlas from a JSON manifest: the manifest is read, each entry's picture is found
 * and loaded, and the constructor packs the pictures onto pages and makes a sprite per name over
 * its part of a page. Lookups then hand out cached copies of those sprites. A bad manifest yields
 * no atlas, while a bad entry only drops that one sprite.
 */
#include "engine/render/SpriteAtlas.h"

#include <SDL.h>

#include "engine/files/Files.h"
#include "engine/json/Json.h"
#include "engine/json/MathCodecs.h"
#include "engine/log/Log.h"
#include "engine/render/AtlasPacker.h"
#include "engine/render/ImageFile.h"

namespace engine {
namespace {

struct ManifestEntry {
  std::string name;
  std::string svg;
  std::vector<float> border;
  Vec2 pivot{0.5f, 0.5f};

  static const json::FieldList<ManifestEntry>& Fields() {
    static const json::FieldList<ManifestEntry> fields = json::FieldList<ManifestEntry>()
                                                             .Add("name", &ManifestEntry::name)
                                                             .Add("svg", &ManifestEntry::svg)
                                                             .Add("border", &ManifestEntry::border)
                                                             .Add("pivot", &ManifestEntry::pivot);
    return fields;
  }
};

struct Manifest {
  std::vector<ManifestEntry> sprites;

  static const json::FieldList<Manifest>& Fields() {
    static const json::FieldList<Manifest> fields =
        json::FieldList<Manifest>().Add("sprites", &Manifest::sprites);
    return fields;
  }
};

// Values go left, top, right, bottom; any count other than four, including an empty list, gives an
// empty border.
SpriteBorder BorderOf(const std::vector<float>& v) {
  if (v.size() != 4) return {};
  return {v[0], v[1], v[2], v[3]};
}

std::shared_ptr<Texture> NewPage(PackSize size, const std::string& name) {
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, size.width, size.height, 32, SDL_PIXELFORMAT_RGBA32);
  // Zero clears alpha too, so page areas that no picture covers are transparent.
  if (surface) SDL_FillRect(surface, nullptr, 0);
  return Texture::FromSurface(surface, name);
}

std::optional<Manifest> ReadManifest(const std::string& file, const std::string& path) {
  auto text = Files::ReadAll(file);
  json::Json tree;
  // Stays as the reported reason when the file gives no text, because Parse is then never called.
  std::string error = "unreadable file";
  Manifest manifest;
  try {
    if (text && json::Parse(*text, tree, &error)) {
      json::FromJson(tree, manifest);
      return manifest;
    }
  } catch (const std::exception& e) {
    error = e.what();
  }
  Log::Warning("render: bad atlas \"{}\" ({}): {}", path, file, error);
  return std::nullopt;
}

}  // namespace

SpriteAtlas::SpriteAtlas(std::string path, std::vector<Entry> entries) : path_(std::move(path)) {
  std::vector<PackSize> sizes;
  for (const Entry& e : entries) sizes.push_back({e.picture->Width(), e.picture->Height()});
  PackResult packed = PackRects(sizes);
  for (size_t i = 0; i < packed.pages.size(); ++i) {
    std::shared_ptr<Texture> page = NewPage(packed.pages[i], path_ + " page " + std::to_string(i));
    if (!page) {
      Log::Warning("render: no memory for atlas \"{}\"", path_);
      // Leaves before any sprite is made, so the atlas has no sprites and GetSprite finds nothing.
      return;
    }
    pages_.push_back(std::move(page));
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    // Rectangles are matched to entries by index, so they must come back in the order the sizes
    // went in.
    const PackedRect& at = packed.rects[i];
    pages_[size_t(at.page)]->Paste(*e.picture, at.x, at.y);
    Rect region{float(at.x), float(at.y), float(e.picture->Width()), float(e.picture->Height())};
    // A repeated name replaces the earlier sprite, though both pictures take up page space.
    sprites_[e.name] = std::make_shared<Sprite>(e.name, pages_[size_t(at.page)], region, e.pivot,
                                                e.border, path_ + "#" + e.name);
  }
}

std::shared_ptr<Sprite> SpriteAtlas::GetSprite(std::string_view name) const {
  if (auto it = handedOut_.find(name); it != handedOut_.end()) return it->second;
  auto it = sprites_.find(name);
  if (it == sprites_.end()) {
    // emplace reports true only when the name is newly inserted, which is what limits the warning.
    if (reportedMissing_.emplace(name).second)
      Log::Warning("render: atlas \"{}\" has no sprite \"{}\"", path_, name);
    return nullptr;
  }
  // The copy keeps the original's reference: "Gold" in "Atlas/Icons" is named "Gold(Clone)" but
  // still refers to "Atlas/Icons#Gold".
  auto copy = it->second->Copy(std::string(name) + "(Clone)", it->second->ResourcePath());
  handedOut_.emplace(std::string(name), copy);
  return copy;
}

std::shared_ptr<SpriteAtlas> ResourceType<SpriteAtlas>::Load(const std::string& file,
                                                             const std::string& resourcePath) {
  std::optional<Manifest> manifest = ReadManifest(file, resourcePath);
  if (!manifest) return nullptr;
  std::vector<SpriteAtlas::Entry> entries;
  for (const ManifestEntry& m : manifest->sprites) {
    // Same form as the reference the constructor gives the sprite, so log lines name it the way
    // templates do.
    const std::string what = resourcePath + "#" + m.name;
    auto picture = Resources::Resolve(m.svg, ResourceType<Sprite>::Extensions());
    if (!picture) {
      Log::Warning("render: atlas sprite \"{}\" has no picture \"{}\"", what, m.svg);
      continue;
    }
    if (auto texture = render_detail::LoadImageFile(*picture, what))
      entries.push_back({m.name, std::move(texture), m.pivot, BorderOf(m.border)});
  }
  return std::make_shared<SpriteAtlas>(resourcePath, std::move(entries));
}

}  // namespace engine
