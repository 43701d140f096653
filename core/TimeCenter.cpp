/*
 * Keeps delayed callbacks in a table sorted by id and runs the due ones from the loop's update.
 * ExecuteTimeTask advances every task, queues the due ids and hands them to Run, which calls the
 * callback and then removes the task or restarts its time. Records come from a pool and return to
 * it on removal, so across a callback a task is known by its id, not by its pointer. Queries and
 * adjustments reach a task by binary search, which relies on the table staying sorted.
 */
#include "core/TimeCenter.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>
#include <utility>

#include "core/LoopManager.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"

void TimeCenter::Init() {
  m_TimeID = 1;
  LoopManager::Instance().AddUpdateListener({this, &TimeCenter::ExecuteTimeTask});
}

// Hands out 1 to INT_MAX - 1 and then starts again at 1, so 0 is never an id.
int TimeCenter::NextID() {
  if (m_TimeID == INT_MAX) m_TimeID = 1;
  return m_TimeID++;
}

int TimeCenter::AddTimeEvent(float targetTime, Callback callback, int loopCount, float timeSpeed,
                             const engine::Object* owner) {
  std::unique_ptr<TimeData> data = m_TimeDataPool.Get();
  int id = NextID();
  // After the ids wrapped, a task that outlived two billion others may still hold this id.
  // The table keeps each id once, so the newcomer takes the next free one.
  if (HasTask(id)) {
    engine::Log::Error("错误");
    do id = NextID();
    while (HasTask(id));
  }
  data->TimeID = id;
  data->LoopCount = loopCount;
  data->CurrentTime = 0;
  data->TargetTime = targetTime;
  data->TimeSpeed = timeSpeed;
  data->Callback = std::move(callback);
  data->Owner = owner;
  data->Owned = owner != nullptr;
  // Inserting at Slot keeps the table sorted. New ids normally go to the end; after a wrap they
  // land before older, higher ones.
  m_TimeDataDic.insert(m_TimeDataDic.begin() + static_cast<std::ptrdiff_t>(Slot(id)),
                       std::move(data));
  return id;
}

void TimeCenter::Reserve(int count) {
  m_TimeDataPool.Reserve(count);
  // A negative count would turn into a huge size_t, hence the clamp to 0.
  m_TimeDataDic.reserve(static_cast<size_t>(std::max(count, 0)));
  m_ExecuteQueue.reserve(static_cast<size_t>(std::max(count, 0)));
}

bool TimeCenter::RemoveTimeEvent(int timeID) {
  if (!HasTask(timeID)) return false;
  auto it = m_TimeDataDic.begin() + static_cast<std::ptrdiff_t>(Slot(timeID));
  std::unique_ptr<TimeData> data = std::move(*it);
  m_TimeDataDic.erase(it);
  // Emptied now, so whatever the callback holds is not kept alive by a record waiting in the pool.
  data->Callback = {};
  m_TimeDataPool.Release(std::move(data));
  return true;
}

bool TimeCenter::RemoveTimeEvent(const Callback& action) {
  if (!action) return false;
  int match = 0;
  // Later matches overwrite earlier ones, so the last wins. The removal waits until after the loop
  // because erasing would invalidate the iteration. CallbackOf lets a running task be matched
  // although its record's callback has been moved out.
  for (const auto& data : m_TimeDataDic)
    if (CallbackOf(*data).IsSame(action)) match = data->TimeID;
  return match != 0 && RemoveTimeEvent(match);
}

void TimeCenter::ExecuteTimeTask() {
  if (m_TimeDataDic.empty()) return;
  const float delta = engine::Time::DeltaTime();
  m_ExecuteQueue.clear();
  for (const auto& data : m_TimeDataDic) {
    // At TimeSpeed 2 a task with target 1 is due after half a second of frame time; at 0 it stands
    // still.
    data->CurrentTime += delta * data->TimeSpeed;
    if (data->TargetTime <= data->CurrentTime) m_ExecuteQueue.push_back(data->TimeID);
  }
  // Ids, not records, are queued: a record freed by an earlier callback may already carry a
  // new task, which must not run (or be restarted) in its place.
  for (size_t i = 0; i < m_ExecuteQueue.size(); ++i) Run(m_ExecuteQueue[i]);
}

void TimeCenter::Run(int timeID) {
  TimeData* data = Find(timeID);
  if (!data) return;  // removed by an earlier callback of this frame
  if (data->Callback) {
    // Counted down before the call, so GetLoopCount inside the callback gives the runs still to
    // come. A count of 3 goes 2, 1, 0 and the task is removed after the third run; a count of 0
    // becomes -1 and ends after one.
    --data->LoopCount;
    m_ExecuteData = data;
    m_ExecuteCallback = std::exchange(data->Callback, {});
    // An exception is logged and goes no further, so the bookkeeping below is still done and the
    // other due tasks still run.
    try {
      if (!data->Owned || data->Owner) m_ExecuteCallback();
    } catch (const std::exception& e) {
      engine::Log::Error("TimeCenter Error: {}", e.what());
    } catch (...) {
      engine::Log::Error("TimeCenter Error: unknown exception");
    }
    Callback ran = std::exchange(m_ExecuteCallback, {});
    TimeData* executed = std::exchange(m_ExecuteData, nullptr);
    // Looked up again by id, since the old pointer may by now belong to a pooled record or to
    // another task.
    data = Find(timeID);
    if (data != executed) return;  // the callback removed its own task
    data->Callback = std::move(ran);
  }
  if (data->LoopCount <= 0)
    RemoveTimeEvent(timeID);
  else
    data->CurrentTime = 0;
}

// Index of the first task whose id is not below timeID. With ids 2, 5, 9 it gives 1 for 5, 2 for 6
// and 3, the table's size, for 10, so Find has to check both the bound and the id.
size_t TimeCenter::Slot(int timeID) const {
  auto it = std::lower_bound(m_TimeDataDic.begin(), m_TimeDataDic.end(), timeID,
                             [](const auto& data, int id) { return data->TimeID < id; });
  return static_cast<size_t>(it - m_TimeDataDic.begin());
}

TimeData* TimeCenter::Find(int timeID) const {
  size_t slot = Slot(timeID);
  bool live = slot < m_TimeDataDic.size() && m_TimeDataDic[slot]->TimeID == timeID;
  return live ? m_TimeDataDic[slot].get() : nullptr;
}

TimeData* TimeCenter::FindOrWarn(int timeID) const {
  TimeData* data = Find(timeID);
  if (!data) engine::Log::Warning("没有该时间任务: {}", timeID);
  return data;
}

const TimeCenter::Callback& TimeCenter::CallbackOf(const TimeData& data) const {
  return &data == m_ExecuteData ? m_ExecuteCallback : data.Callback;
}

float TimeCenter::GetCurrentTime(int timeID) const {
  const TimeData* data = FindOrWarn(timeID);
  return data ? data->CurrentTime : -1;
}

float TimeCenter::GetTargetTime(int timeID) const {
  const TimeData* data = FindOrWarn(timeID);
  return data ? data->TargetTime : -1;
}

int TimeCenter::GetLoopCount(int timeID) const {
  const TimeData* data = Find(timeID);
  return data ? data->LoopCount : -1;
}

// Normally zero or less inside the task's own callback, as CurrentTime is reset only after it
// returns.
float TimeCenter::GetRemainingTime(int timeID) const {
  const TimeData* data = Find(timeID);
  return data ? data->TargetTime - data->CurrentTime : -1;
}

int TimeCenter::GetRemainingTimeToInt(int timeID) const {
  // The default rounding mode rounds halves to even.
  return static_cast<int>(std::nearbyint(GetRemainingTime(timeID)));
}

bool TimeCenter::TimeAcceleration(int timeID, float timeSpeed) {
  TimeData* data = FindOrWarn(timeID);
  if (data) data->TimeSpeed = timeSpeed;
  return data != nullptr;
}

bool TimeCenter::AddCurrentTime(int timeID, float timeValue) {
  TimeData* data = FindOrWarn(timeID);
  // Runs nothing by itself; the next ExecuteTimeTask decides whether the task is due.
  if (data) data->CurrentTime += timeValue;
  return data != nullptr;
}

bool TimeCenter::AddTargetTime(int timeID, float timeValue) {
  TimeData* data = Find(timeID);
  if (data) data->TargetTime += timeValue;
  return data != nullptr;
}
