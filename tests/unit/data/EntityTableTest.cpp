// The shipped entity table against the kinds of GlobalEnum::EntityType: every kind has its
// row under its own name, and every row's templates and sprites exist.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/GlobalEnum.h"
#include "data/ConfigManager.h"
#include "data/ConstValue.h"
#include "data/EntityConfig.h"
#include "engine/resources/Resources.h"

namespace fs = std::filesystem;
using EntityType = GlobalEnum::EntityType;

TEST(EntityTable, EveryKindHasItsRowNamedAsTheEnumerationNamesIt) {
  const fs::path root = std::getenv("REDSLICE_RESOURCES");
  engine::Resources::SetRoots({root.string()});
  const auto& rows = ConfigManager<EntityConfig>::Instance()[ConstValue::Path_Config_EntityConfig];
  ASSERT_EQ(rows.size(), 12u);
  // Steps through the kinds as plain integers, so the enumerators have to run without gaps from
  // kRedPacketID to kBombID; an id without a row stops the test at the null check.
  for (int32_t id = GlobalEnum::kRedPacketID; id <= GlobalEnum::kBombID; ++id) {
    SCOPED_TRACE(id);
    const EntityConfig* row = ConfigManager<EntityConfig>::Instance().GetConfig(
        ConstValue::Path_Config_EntityConfig,
        [id](const EntityConfig& c) { return c.EntityID == id; });
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->EntityName, EnumName(EntityType(id)));
    const std::string& p = row->TemplatePath;
    // TemplatePath is both the folder name and the file stem: for a path X the row needs
    // Prefabs/Entitys2D/X/X.json and Sprites/Entity/X.svg.
    const fs::path templates = root / "Prefabs" / "Entitys2D" / p;
    EXPECT_TRUE(fs::exists(templates / (p + ".json")));
    EXPECT_TRUE(fs::exists(root / "Sprites" / "Entity" / (p + ".svg")));
    if (id == GlobalEnum::kBombID) continue;  // a bomb has no halves
    // The halves are named differently on the two sides: Xqie1.json and Xqie2.json lie beside the
    // whole template, X_Half1.svg and X_Half2.svg beside the whole sprite.
    for (const char* half : {"qie1", "qie2"})
      EXPECT_TRUE(fs::exists(templates / (p + half + ".json")));
    for (const char* half : {"_Half1", "_Half2"})
      EXPECT_TRUE(fs::exists(root / "Sprites" / "Entity" / (p + half + ".svg")));
  }
}
