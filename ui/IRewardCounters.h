#pragma once
// The currency counters flying reward icons land on. The main menu implements it; the floating
// rewards find it as the panel "MainMenuPage".
#include "engine/ui/RectTransform.h"

class IRewardCounters {
 public:
  virtual ~IRewardCounters() = default;
  virtual engine::RectTransform* RedPacketRect() const = 0;
  virtual engine::RectTransform* GoldRect() const = 0;
};
