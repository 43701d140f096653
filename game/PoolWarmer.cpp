#include "game/PoolWarmer.h"

#include <algorithm>
#include <cmath>

#include "content/EffectManager.h"
#include "core/GlobalEnum.h"
#include "core/TimeCenter.h"
#include "engine/physics/Physics.h"
#include "game/EntityManager.h"
#include "game/GameManager.h"
#include "game/SpurtManager.h"
#include "game/TriggerBase.h"
#include "game/TriggerManager.h"

namespace {

// Draws are rolls of 0..10000: a red packet is thrown at or above its threshold, a bomb at or
// below; a draw that can pass counts as a throw.
int RedPacketsOf(const LuanchConfig& wave) {
  const auto& r = wave.RedPacket;
  return r.size() >= 2 && r[0] > 0 && r[1] <= 10000 ? r[0] : 0;
}

int BombsOf(const LevelConfig& level) {
  const auto& b = level.Bomb;
  return b.size() >= 2 && b[0] > 0 && b[1] >= 0 ? b[0] : 0;
}

// Waves are thrown one frame or more after their wait is over, so the table's waits are the
// shortest gaps; a wait of zero still throws at most once a frame (here, of a fast 60 fps).
constexpr float kShortestWait = 1.0f / 60;

}  // namespace

PoolWarmer::Throws PoolWarmer::MostThrown(const std::vector<LuanchConfig>& waves,
                                          const LevelConfig& level, float seconds) {
  Throws most;
  if (waves.empty() || seconds < 0) return most;
  const int bombs = BombsOf(level);
  // A stretch starting at each wave of the round, running on into the next rounds.
  for (size_t start = 0; start < waves.size(); ++start) {
    Throws here;
    float elapsed = 0;
    for (size_t i = start;; ++i) {
      const LuanchConfig& wave = waves[i % waves.size()];
      if (i > start) elapsed += std::max(wave.Interval, kShortestWait);
      if (elapsed > seconds) break;
      here.fruit += std::max(wave.EntityCount, 0);
      here.redPackets += RedPacketsOf(wave);
      here.bombs += bombs;
    }
    most.fruit = std::max(most.fruit, here.fruit);
    most.redPackets = std::max(most.redPackets, here.redPackets);
    most.bombs = std::max(most.bombs, here.bombs);
  }
  return most;
}

float PoolWarmer::FlightSeconds(float upSpeed, float gravity, float drop) {
  if (gravity <= 0) return 0;
  return (upSpeed + std::sqrt(upSpeed * upSpeed + 2 * gravity * std::max(drop, 0.0f))) / gravity;
}

PoolWarmer::InFlight PoolWarmer::ForLevel(const std::vector<LuanchConfig>& waves,
                                          const LevelConfig& level, float launchSpeed,
                                          float gravity, float drop) {
  // A kick can speed a whole upwards; a half leaves its cut with the whole's speed plus the
  // cut's push, and so comes down no later than a throw that fast would.
  const float whole = FlightSeconds(launchSpeed + kKickUp, gravity, drop);
  const float half = FlightSeconds(launchSpeed + kKickUp + kHalfPush, gravity, drop);
  InFlight most;
  most.wholes = MostThrown(waves, level, whole);
  most.halves = MostThrown(waves, level, half);
  most.halves.bombs = 0;  // a bomb has no halves
  // An effect or stain starts at its cut, within its whole's flight, and lasts its time.
  most.knifeLights = MostThrown(waves, level, whole + TriggerManager::kKnifeLightSeconds).All();
  most.splashes = MostThrown(waves, level, whole + TriggerBase::kSplashSeconds).Cut();
  most.explosions = MostThrown(waves, level, whole + TriggerBase::kExplosionSeconds).bombs;
  most.stains = kStainsPerCut * MostThrown(waves, level, whole + kStainSeconds).Cut();
  return most;
}

PoolWarmer::InFlight PoolWarmer::ForLevels(const std::vector<LuanchConfig>& waves,
                                           const std::vector<LevelConfig>& levels,
                                           float launchSpeed, float gravity, float drop) {
  auto most = [](Throws& a, const Throws& b) {
    a.fruit = std::max(a.fruit, b.fruit);
    a.redPackets = std::max(a.redPackets, b.redPackets);
    a.bombs = std::max(a.bombs, b.bombs);
  };
  InFlight all;
  for (const LevelConfig& level : levels) {
    const InFlight one = ForLevel(waves, level, launchSpeed, gravity, drop);
    most(all.wholes, one.wholes);
    most(all.halves, one.halves);
    all.knifeLights = std::max(all.knifeLights, one.knifeLights);
    all.splashes = std::max(all.splashes, one.splashes);
    all.explosions = std::max(all.explosions, one.explosions);
    all.stains = std::max(all.stains, one.stains);
  }
  return all;
}

void PoolWarmer::WarmFor(const std::vector<LuanchConfig>& waves,
                         const std::vector<LevelConfig>& levels, float launchSpeed) {
  const engine::Vec2 bound = GameManager::Instance().GameContext().m_Bound;
  EntityManager& entities = EntityManager::Instance();
  // Throws start one unit below the field and are culled at the cull line.
  const float drop = -(bound.y + 1) - entities.CullLine();
  const InFlight most = ForLevels(waves, levels, launchSpeed, -engine::Physics::Gravity().y, drop);
  for (int32_t id = GlobalEnum::kFirstFruitID; id <= GlobalEnum::kLastFruitID; ++id)
    entities.Warm(id, most.wholes.fruit, most.halves.fruit);
  entities.Warm(GlobalEnum::kRedPacketID, most.wholes.redPackets, most.halves.redPackets);
  entities.Warm(GlobalEnum::kBombID, most.wholes.bombs, 0);
  entities.ReserveLive(most.wholes.All() + 2 * (most.halves.fruit + most.halves.redPackets));
  EffectManager& effects = EffectManager::Instance();
  effects.Warm(TriggerManager::Path_KnifeLight, most.knifeLights);
  effects.Warm(TriggerBase::Path_SpurtEffect, most.splashes);
  effects.Warm(TriggerBase::Path_BombExplode, most.explosions);
  SpurtManager::Instance().Warm(most.stains);
  // Each effect and stain waits on one timed task at a time; the other tasks of the game
  // (sounds, menus) are added on top of these.
  TimeCenter& timers = TimeCenter::Instance();
  timers.Reserve(timers.Count() + most.knifeLights + most.splashes + most.explosions + most.stains);
}
