/*
 * Loads the sprite atlases up front and hands out their sprites by name. LoadSprite looks in the
 * table that LoadAtlas fills and falls back to LoadAtlas when the entry is absent or null.
 */
#include "content/AtlasManager.h"

#include <string>

#include "engine/resources/Resources.h"

using AtlasType = GlobalEnum::AtlasType;

void AtlasManager::Init() {
  for (AtlasType type : {AtlasType::GameTimeAtlas, AtlasType::CommonAtlas, AtlasType::SpurtAtlas})
    LoadAtlas(type);
}

// The enumerator names are the atlas file names.
std::string_view AtlasManager::AtlasName(AtlasType atlasType) {
  switch (atlasType) {
    case AtlasType::GameTimeAtlas:
      return "GameTimeAtlas";
    case AtlasType::CommonAtlas:
      return "CommonAtlas";
    case AtlasType::SpurtAtlas:
      return "SpurtAtlas";
  }
  // Reached when the value matches no case; LoadAtlas would then ask for just "Atlas/".
  return {};
}

std::shared_ptr<engine::SpriteAtlas> AtlasManager::LoadAtlas(AtlasType atlasType) {
  std::string path(Path_Atlas);
  path += AtlasName(atlasType);
  auto atlas = engine::Resources::Load<engine::SpriteAtlas>(path);
  // A failed load is stored as null, so the next LoadSprite tries again.
  m_AtlasMap[atlasType] = atlas;
  return atlas;
}

std::shared_ptr<engine::Sprite> AtlasManager::LoadSprite(AtlasType atlasType,
                                                         std::string_view spriteName) {
  auto it = m_AtlasMap.find(atlasType);
  std::shared_ptr<engine::SpriteAtlas> atlas =
      it != m_AtlasMap.end() && it->second ? it->second : LoadAtlas(atlasType);
  return atlas ? atlas->GetSprite(spriteName) : nullptr;
}
