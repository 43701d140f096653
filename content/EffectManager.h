#pragma once
// Plays particle effects from object templates at a world position and takes each instance
// back after the time its caller gives, so the many splashes of a level reuse a few objects.
// Instances live under the holder "EffectPools"; idle ones are only deactivated.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "content/EffectBuffer.h"
#include "core/FifoQueue.h"
#include "core/Singletion.h"
#include "engine/math/Math.h"

class EffectManager : public Singletion<EffectManager> {
 public:
  // Plays effectName (a template resource path) at position and recycles it after `time`
  // seconds of scaled time. An empty buffer when the template cannot be loaded or built.
  EffectBuffer PlayEffect(std::string_view effectName, engine::Vec3 position, float time);

  // Grows effectName's pool to at least count instances (idle and playing), so that up to
  // that many playing at once make none and their recycling allocates nothing.
  void Warm(std::string_view effectName, int count);

  // Idle instances of effectName, and all it has made (tests, tools).
  int IdleCount(std::string_view effectName) const;
  int MadeCount(std::string_view effectName) const;

 protected:
  void Init() override;

 private:
  struct EffectQueue {
    FifoQueue<EffectBuffer> idle;
    int made = 0;
  };

  engine::Transform& Internal_Pool();
  EffectQueue& Internal_Queue(std::string_view effectName);
  EffectBuffer Internal_Create(std::string_view effectName, EffectQueue& queue);
  static EffectBuffer Internal_TakeIdle(FifoQueue<EffectBuffer>& queue);
  void Internal_Recycle(uint32_t slot);
  void Internal_ReserveSlots();

  // An effect playing until its recycling: the delayed callback names it by slot, so the
  // callback stays within a callback's small buffer (no allocation per effect played). Slots
  // are reused; their number grows to the most effects ever playing at once.
  struct InFlight {
    FifoQueue<EffectBuffer>* queue = nullptr;  // map nodes do not move
    EffectBuffer buffer;
  };

  std::map<std::string, EffectQueue, std::less<>> m_EffectDic;
  engine::Ref<engine::Transform> m_EffectPool;
  std::vector<InFlight> m_InFlight;
  std::vector<uint32_t> m_FreeSlots;
};
