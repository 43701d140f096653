#pragma once
// The first-play guide's launcher: one fruit every two seconds, and the guide hand over it a
// second later. No red packets, no bombs.
#include "game/LuanchVehicleBase.h"

class GuideLuanchVehicle : public LuanchVehicleBase {
 public:
  void Tick() override;

 private:
  int m_TimeID = 0;  // the pending hand timer
};
