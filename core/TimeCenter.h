#pragma once
// Delayed and repeating callbacks on the scaled frame clock, by integer id, for code that is
// not a scene component. Ticked once per frame from the loop object's per-frame hook. A task
// runs on the first frame whose accumulated time reaches its target, at most once per frame;
// callbacks run after every task has been advanced, so they may add and remove tasks freely
// (a task removed by an earlier callback of the same frame does not run).
#include <memory>
#include <vector>

#include "core/ObjectPool.h"
#include "core/Singletion.h"
#include "core/TimeData.h"

class TimeCenter : public Singletion<TimeCenter> {
 public:
  using Callback = EventAction<>;

  // loopCount runs targetTime seconds apart (0 or less: one run); timeSpeed scales the
  // frame time for this task. An owner (when given) outlives every run that calls back: once
  // it is destroyed the runs go on without calling. Returns the task's id.
  int AddTimeEvent(float targetTime, Callback callback, int loopCount = 1, float timeSpeed = 1,
                   const engine::Object* owner = nullptr);
  bool RemoveTimeEvent(int timeID);
  // Room for count tasks at once: their records made and the tables sized, so adding up to
  // that many allocates nothing.
  void Reserve(int count);
  // The last task in table order whose callback is a copy of action itself (EventAction::IsSame):
  // another binding of the same object and method is a different task's callback.
  bool RemoveTimeEvent(const Callback& action);

  bool HasTask(int timeID) const { return Find(timeID) != nullptr; }
  // Live tasks.
  int Count() const { return static_cast<int>(m_TimeDataDic.size()); }
  // Each query of a missing id answers -1 (or false); some also warn.
  float GetCurrentTime(int timeID) const;
  float GetTargetTime(int timeID) const;
  int GetLoopCount(int timeID) const;
  float GetRemainingTime(int timeID) const;
  // Rounded to the nearest integer, halves to even.
  int GetRemainingTimeToInt(int timeID) const;
  bool TimeAcceleration(int timeID, float timeSpeed);
  bool AddCurrentTime(int timeID, float timeValue);
  bool AddTargetTime(int timeID, float timeValue);

 protected:
  void Init() override;

 private:
  friend struct TimeCenterProbe;  // tests move the id counter to its wrap-around
  using Table = std::vector<std::unique_ptr<TimeData>>;

  void ExecuteTimeTask();
  void Run(int timeID);
  int NextID();
  size_t Slot(int timeID) const;  // where timeID is or would be inserted
  TimeData* Find(int timeID) const;
  TimeData* FindOrWarn(int timeID) const;
  const Callback& CallbackOf(const TimeData& data) const;

  ObjectPool<TimeData> m_TimeDataPool;
  // Live tasks sorted by id: table order, and lookups by binary search without a node
  // allocation per task.
  Table m_TimeDataDic;
  std::vector<int> m_ExecuteQueue;  // ids due this frame, first in first out
  // The task being run. Its callback is moved out into m_ExecuteCallback while it runs, so a
  // callback that removes its own task (and so clears or reuses its record) is not destroyed
  // while it executes.
  TimeData* m_ExecuteData = nullptr;
  Callback m_ExecuteCallback;
  int m_TimeID = 1;
};
