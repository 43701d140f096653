#pragma once
// Sprites of the three atlases (game-clock digits, currency icons, juice shapes), each atlas
// loaded once from "Atlas/<AtlasType name>" and kept for the run.
#include <map>
#include <memory>
#include <string_view>

#include "core/GlobalEnum.h"
#include "core/Singletion.h"
#include "engine/render/SpriteAtlas.h"

class AtlasManager : public Singletion<AtlasManager> {
 public:
  static constexpr std::string_view Path_Atlas = "Atlas/";

  // The atlas's sprite of that name (the atlas is loaded first when needed); null when the
  // atlas or the sprite is missing (the engine logs which).
  std::shared_ptr<engine::Sprite> LoadSprite(GlobalEnum::AtlasType atlasType,
                                             std::string_view spriteName);
  // Loads "Atlas/" + the type's name into the table; null when it cannot be loaded.
  std::shared_ptr<engine::SpriteAtlas> LoadAtlas(GlobalEnum::AtlasType atlasType);

  static std::string_view AtlasName(GlobalEnum::AtlasType atlasType);

 protected:
  void Init() override;

 private:
  std::map<GlobalEnum::AtlasType, std::shared_ptr<engine::SpriteAtlas>> m_AtlasMap;
};
