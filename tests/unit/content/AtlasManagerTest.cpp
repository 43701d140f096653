// Sprites by atlas and name from the real atlases.
#include <gtest/gtest.h>

#include "content/AtlasManager.h"
#include "tests/support/Harness.h"
#include "tests/unit/content/ContentFixture.h"

namespace {

using AtlasType = GlobalEnum::AtlasType;
using testing_support::LogCapture;

class AtlasManagerTest : public content_test::ContentFixture {};

TEST_F(AtlasManagerTest, SpritesComeFromTheNamedAtlasAndMissingOnesAreNull) {
  // "Gold" appears twice on purpose: it is found in CommonAtlas but not in GameTimeAtlas, so a
  // lookup must stay within the atlas it was given. An empty name counts as missing as well.
  struct Case {
    AtlasType atlas;
    const char* sprite;
    bool found;
  } cases[] = {
      {AtlasType::GameTimeAtlas, "7", true},          {AtlasType::GameTimeAtlas, ":", true},
      {AtlasType::CommonAtlas, "RedPacket", true},    {AtlasType::CommonAtlas, "Gold", true},
      {AtlasType::SpurtAtlas, "Spurt_Default", true}, {AtlasType::SpurtAtlas, "Spurt_Dir", true},
      {AtlasType::GameTimeAtlas, "Gold", false},      {AtlasType::SpurtAtlas, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(AtlasManager::AtlasName(c.atlas)) + " / " + c.sprite);
    auto sprite = AtlasManager::Instance().LoadSprite(c.atlas, c.sprite);
    // A wrong result ends the test here, so the lines below never use a null sprite.
    ASSERT_EQ(sprite != nullptr, c.found);
    if (!c.found) continue;
    // The atlas hands out a copy named like the sprite, the same one on every call.
    EXPECT_EQ(sprite->Name(), std::string(c.sprite) + "(Clone)");
    // The path keeps the plain sprite name: for "Gold" it ends in "#Gold", while Name() gives
    // "Gold(Clone)".
    EXPECT_EQ(sprite->ResourcePath(),
              "Atlas/" + std::string(AtlasManager::AtlasName(c.atlas)) + "#" + c.sprite);
    EXPECT_EQ(AtlasManager::Instance().LoadSprite(c.atlas, c.sprite), sprite);
  }
}

TEST_F(AtlasManagerTest, EveryAtlasLoadsWithAllItsSprites) {
  // Capturing starts before the first atlas loads, so a warning or error from any of the three
  // loads fails the checks at the end.
  LogCapture log;
  const std::pair<AtlasType, size_t> atlases[] = {
      {AtlasType::GameTimeAtlas, 11}, {AtlasType::CommonAtlas, 11}, {AtlasType::SpurtAtlas, 8}};
  for (const auto& [type, count] : atlases) {
    auto atlas = AtlasManager::Instance().LoadAtlas(type);
    ASSERT_NE(atlas, nullptr) << AtlasManager::AtlasName(type);
    // An exact count, so adding or removing a sprite in an atlas means changing the table above.
    EXPECT_EQ(atlas->SpriteCount(), count) << AtlasManager::AtlasName(type);
  }
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

}  // namespace
