#pragma once
// What a cut does to the entity it hit. FruitTrigger (the default): two halves, juice in the
// fruit's colour, +2 sliced red packets and, while the level runs, one slice of the quota.
// RedPacketTrigger: the same, then the red-packet offer and a pause. BombTrigger: an
// explosion, a shake and, while the level runs, a lost level.
#include <string_view>

#include "engine/math/Math.h"

class EntityBase;

class TriggerBase {
 public:
  static constexpr const char* Path_SpurtEffect = "Prefabs/Effects/SpurtEffect";
  static constexpr const char* Path_BombExplode = "Prefabs/Effects/BombExplode";
  static constexpr float kSplashSeconds = 3;     // the juice effect's time
  static constexpr float kExplosionSeconds = 1;  // the bomb's
  virtual ~TriggerBase() = default;
  // True stops the handling of the cast's further hits.
  virtual bool Trigger(EntityBase& entity, engine::Vec2 dragDirection) = 0;

  // The two halves fly apart across the cut, the juice is splashed, and the whole is moved
  // out of the field (the caller or the next entity step culls it).
  void DisposeEntity(EntityBase& entity, engine::Vec2 dragDirection);
  // Juice particles, a main stain, droplets for big fruit and sometimes a streak along the cut.
  void CreateSpurt(engine::Vec3 position, engine::Vec2 dir, std::string_view hexColor,
                   float radius);
};

class FruitTrigger : public TriggerBase {
 public:
  bool Trigger(EntityBase& entity, engine::Vec2 dragDirection) override;
};

class RedPacketTrigger : public FruitTrigger {
 public:
  bool Trigger(EntityBase& entity, engine::Vec2 dragDirection) override;
};

class BombTrigger : public TriggerBase {
 public:
  bool Trigger(EntityBase& entity, engine::Vec2 dragDirection) override;
};
