#pragma once
// Plays particle effects from object templates at a world position and takes each instance
// back after the time its caller gives, so the many splashes of a level reuse a few objects.
// Instances live under the holder "EffectPools"; idle ones are only deactivated.
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "content/EffectBuffer.h"
#include "core/Singletion.h"
#include "engine/math/Math.h"

class EffectManager : public Singletion<EffectManager> {
 public:
  // Plays effectName (a template resource path) at position and recycles it after `time`
  // seconds of scaled time. An empty buffer when the template cannot be loaded or built.
  EffectBuffer PlayEffect(std::string_view effectName, engine::Vec3 position, float time);

  // Idle instances of effectName (tests, tools).
  int IdleCount(std::string_view effectName) const;

 protected:
  void Init() override;

 private:
  engine::Transform& Internal_Pool();
  EffectBuffer Internal_Create(std::string_view effectName);
  static EffectBuffer Internal_TakeIdle(std::deque<EffectBuffer>& queue);
  void Internal_Recycle(uint32_t slot);

  // An effect playing until its recycling: the delayed callback names it by slot, so the
  // callback stays within a callback's small buffer (no allocation per effect played). Slots
  // are reused; their number grows to the most effects ever playing at once.
  struct InFlight {
    std::deque<EffectBuffer>* queue = nullptr;  // map nodes do not move
    EffectBuffer buffer;
  };

  std::map<std::string, std::deque<EffectBuffer>, std::less<>> m_EffectDic;
  engine::Ref<engine::Transform> m_EffectPool;
  std::vector<InFlight> m_InFlight;
  std::vector<uint32_t> m_FreeSlots;
};
