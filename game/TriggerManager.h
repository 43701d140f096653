#pragma once
// Receives every cut from the blade, flashes a knife light along the swipe and hands the
// entity to the trigger of its kind (the fruit trigger for kinds without their own).
#include <cstdint>
#include <map>
#include <memory>

#include "core/Singletion.h"
#include "engine/math/Math.h"
#include "game/TriggerBase.h"
#include "game/TriggerData.h"

class BladeController;
class EntityBase;

class TriggerManager : public Singletion<TriggerManager> {
 public:
  static constexpr const char* Path_KnifeLight = "Prefabs/Effects/KnifeLight";
  static constexpr float kKnifeLightSeconds = 1;

  // True stops the cast's walk over further hits: a red packet was cut, or the game is paused
  // (then nothing at all happens).
  bool Trigger(const TriggerData<BladeController, EntityBase>& triggerData);
  void PlayKnifeLight(engine::Vec3 position, engine::Vec3 direction);
  // posA − posB normalised, in world axes (screen y grows downwards, world y upwards); (0, 0)
  // when the two are too close to tell a direction.
  static engine::Vec2 GetDragDirection(engine::Vec2 posA, engine::Vec2 posB);

 protected:
  void Init() override;

 private:
  TriggerBase& Find(int32_t entityID);

  std::map<int32_t, std::unique_ptr<TriggerBase>> m_TriggerMap;
};
