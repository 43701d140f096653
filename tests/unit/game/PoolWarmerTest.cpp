// The most a level, and any level of a table, can have in flight, from the wave table and the
// levels' bomb draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/PoolWarmer.h"

namespace {

LuanchConfig Wave(int fruit, float interval, std::vector<int32_t> redPacket = {0, 10001}) {
  LuanchConfig wave;
  wave.EntityCount = fruit;
  wave.Interval = interval;
  wave.RedPacket = std::move(redPacket);
  return wave;
}

LevelConfig Level(std::vector<int32_t> bomb) {
  LevelConfig level;
  level.Bomb = std::move(bomb);
  return level;
}

TEST(PoolWarmer, TheMostThrownInAStretchCountsEveryDrawThatCanThrow) {
  // Waves of 1, 2, 3 fruit 1 s apart, round and round: 1 2 3 1 2 3 …
  const std::vector<LuanchConfig> waves = {Wave(1, 1), Wave(2, 1), Wave(3, 1, {2, 10000})};
  struct Case {
    float seconds;
    std::vector<int32_t> bomb;
    PoolWarmer::Throws most;
  } cases[] = {
      {0, {0, -1}, {3, 2, 0}},     // one wave: the biggest, with both red packets
      {1, {1, 0}, {5, 2, 2}},      // two waves: 2 + 3 or 3 + 1 (round again), a bomb each
      {2.5f, {1, -1}, {6, 2, 0}},  // three waves; a threshold of -1 never throws a bomb
      {3, {2, 10000}, {9, 4, 8}},  // four waves: 3 + 1 + 2 + 3 holds two red-packet waves
  };
  for (const Case& c : cases) {
    const PoolWarmer::Throws got = PoolWarmer::MostThrown(waves, Level(c.bomb), c.seconds);
    EXPECT_EQ(got.fruit, c.most.fruit) << c.seconds;
    EXPECT_EQ(got.redPackets, c.most.redPackets) << c.seconds;
    EXPECT_EQ(got.bombs, c.most.bombs) << c.seconds;
  }
  // A red-packet threshold above the roll's range never throws; no waves throw nothing.
  EXPECT_EQ(PoolWarmer::MostThrown({Wave(1, 1, {3, 10001})}, Level({0, -1}), 5).redPackets, 0);
  EXPECT_EQ(PoolWarmer::MostThrown({}, Level({1, 0}), 5).All(), 0);
}

TEST(PoolWarmer, AWaitOfZeroStillThrowsAtMostOnceAFrame) {
  const PoolWarmer::Throws most = PoolWarmer::MostThrown({Wave(1, 0)}, Level({0, -1}), 1);
  EXPECT_GT(most.fruit, 1);
  EXPECT_LE(most.fruit, 61);
}

TEST(PoolWarmer, AThrowStaysUpUntilItFallsPastTheCullLine) {
  // Dropped from rest: h = g t² / 2. Thrown up at v: up and back in 2v/g, then the drop.
  EXPECT_NEAR(PoolWarmer::FlightSeconds(0, 10, 20), 2, 1e-5);
  EXPECT_NEAR(PoolWarmer::FlightSeconds(10, 10, 0), 2, 1e-5);
  EXPECT_NEAR(PoolWarmer::FlightSeconds(10, 10, 20), 1 + std::sqrt(5.0f), 1e-4);
  EXPECT_EQ(PoolWarmer::FlightSeconds(10, 0, 20), 0);  // no gravity: no finite flight to bound
}

TEST(PoolWarmer, HalvesEffectsAndStainsOutlastTheWholesTheyComeFrom) {
  std::vector<LuanchConfig> waves;
  for (int i = 0; i < 12; ++i) waves.push_back(Wave(1 + i % 3, 0.5f + 0.1f * float(i % 4)));
  const LevelConfig level = Level({1, 500});
  const PoolWarmer::InFlight most = PoolWarmer::ForLevel(waves, level, 17, 9.81f, 9);
  const float whole = PoolWarmer::FlightSeconds(17 + PoolWarmer::kKickUp, 9.81f, 9);
  const PoolWarmer::Throws wholes = PoolWarmer::MostThrown(waves, level, whole);
  EXPECT_EQ(most.wholes.fruit, wholes.fruit);
  EXPECT_EQ(most.wholes.bombs, wholes.bombs);
  EXPECT_GE(most.halves.fruit, most.wholes.fruit);
  EXPECT_EQ(most.halves.bombs, 0);
  EXPECT_GE(most.knifeLights, most.wholes.All());
  EXPECT_GE(most.splashes, most.wholes.Cut());
  EXPECT_GE(most.explosions, most.wholes.bombs);
  EXPECT_GE(most.stains, PoolWarmer::kStainsPerCut * most.splashes);
}

// The first level's start warms for the busiest level of the table: a later level's extra
// bombs (and their explosions) find their pools already grown.
TEST(PoolWarmer, TheTablesMostIsTheMostOfEachLevelFieldByField) {
  std::vector<LuanchConfig> waves;
  for (int i = 0; i < 12; ++i) waves.push_back(Wave(1 + i % 3, 0.5f + 0.1f * float(i % 4)));
  const std::vector<LevelConfig> table = {Level({0, -1}), Level({3, 9000}), Level({1, 500})};
  const PoolWarmer::InFlight all = PoolWarmer::ForLevels(waves, table, 17, 9.81f, 9);
  const PoolWarmer::InFlight quiet = PoolWarmer::ForLevel(waves, table[0], 17, 9.81f, 9);
  const PoolWarmer::InFlight bombs = PoolWarmer::ForLevel(waves, table[1], 17, 9.81f, 9);
  ASSERT_EQ(quiet.wholes.bombs, 0);
  EXPECT_EQ(all.wholes.bombs, bombs.wholes.bombs);
  EXPECT_EQ(all.explosions, bombs.explosions);
  EXPECT_GT(all.explosions, 0);
  EXPECT_EQ(all.wholes.fruit, std::max(quiet.wholes.fruit, bombs.wholes.fruit));
  EXPECT_EQ(all.halves.fruit, quiet.halves.fruit);  // bombs add no fruit
  EXPECT_EQ(all.stains, quiet.stains);
  EXPECT_EQ(all.knifeLights, bombs.knifeLights);  // every cut flashes, bombs too
  const PoolWarmer::InFlight none = PoolWarmer::ForLevels(waves, {}, 17, 9.81f, 9);
  EXPECT_EQ(none.wholes.All() + none.knifeLights + none.stains, 0);
}

}  // namespace
