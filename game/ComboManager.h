#pragma once
// Records the cuts of one swipe: the record, the clock and the thresholds. No reward is paid
// for a combo; nothing else in the game reads the record.
#include <memory>
#include <vector>

#include "core/EventAction.h"
#include "core/Singletion.h"
#include "game/TriggerData.h"

class BladeController;
class EntityBase;

using BladeTriggerData = TriggerData<BladeController, EntityBase>;

// A pooled list of cuts, handed to the combo listener and given back by Dispose (at the
// latest when the record goes, so a failing listener does not lose it).
struct ComboData {
  std::unique_ptr<std::vector<BladeTriggerData>> TriggerList;
  void Dispose();
  ~ComboData() { Dispose(); }
};

class ComboManager : public Singletion<ComboManager> {
 public:
  EventAction<ComboData&> onComboTrigger;

  // Pointer down: a new record.
  void StartCheck();
  // Each cut whose trigger did not stop the cast; a bomb ends the record.
  void Record(const BladeTriggerData& data);
  // Pointer up, or a bomb: the listener gets the (empty) combo.
  void StopCheck();
  // Advanced from the blade's pointer step while asked to tick.
  void Tick();

  const std::vector<BladeTriggerData>& RecordQueue() const { return m_RecordQueue; }

 protected:
  void Init() override;

 private:
  float m_CheckInterval = 0.1f;
  int m_MinComboCount = 3;
  float m_CurrentTime = 0;
  float m_TargetTime = 0;
  bool m_NeedTick = false;
  std::vector<BladeTriggerData> m_RecordQueue;  // first cut first
};
