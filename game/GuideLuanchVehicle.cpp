/*
 * Throws single fruits on the base class's timer and points the guide hand at them through
 * GuideManager.
 */
#include "game/GuideLuanchVehicle.h"

#include "content/AudioManager.h"
#include "core/GlobalEnum.h"
#include "core/TimeCenter.h"
#include "core/Utils.h"
#include "game/EntityBase.h"
#include "game/GuideManager.h"

void GuideLuanchVehicle::Tick() {
  if (!WaitOver()) return;
  AudioManager::Instance().PlayAudio("投掷");
  Entity* fruit = LuanchEntity(GlobalEnum::kFirstFruitID, GlobalEnum::kLastFruitID);
  m_CurrentTime = 0;
  // The wait has already restarted, even when no fruit was made. A fruit thrown while a hand timer
  // is pending gets no hand.
  if (!fruit || TimeCenter::Instance().HasTask(m_TimeID)) return;
  m_TimeID = Utils::Delay(this, 1, EventAction<>([target = engine::Ref<Entity>(fruit)] {
                            if (target)
                              GuideManager::Instance().Show(target->GetTransform().Position());
                          }));
}
