/*
 * Hosts routines for plain code and keeps two tables for stopping them later, one of factories by
 * method name and one of handles by the address of the caller's routine object. The starting
 * overloads end in Routines::Start with this component as host, which is why a name or a stored
 * handle is enough to stop a routine.
 */
#include "core/LoopController.h"

#include "engine/log/Log.h"
#include "engine/scene/World.h"

void LoopController::Awake() {
  engine::World::Get().KeepAcrossLoads(Owner());
}

// Drops listeners only; running routines and registered factories stay. A raise already under way
// still finishes its own snapshot.
void LoopController::RemoveAll() {
  updateEvent.Clear();
  lateUpdateEvent.Clear();
  fixedUpdateEvent.Clear();
  onDisableEvent.Clear();
  onDestoryEvent.Clear();
  onApplicationPauseEvent.Clear();
  onApplicationFocusEvent.Clear();
  onApplicationQuitEvent.Clear();
}

// Registering a name again replaces its factory but keeps the map's key, so the text given to
// routines already started stays valid.
void LoopController::RegisterRoutine(const std::string& methodName, RoutineFactory factory) {
  m_RoutineRegistry[methodName] = std::move(factory);
}

engine::RoutineHandle LoopController::StartRoutine(engine::Routine&& routine) {
  return engine::Routines::Start(*this, std::move(routine));
}

engine::RoutineHandle LoopController::StartRoutine(engine::Routine& routine) {
  const engine::RoutineHandle handle = engine::Routines::Start(*this, std::move(routine));
  // The routine has been moved out by now, so only the object's address serves as the key.
  m_StartedRoutines[&routine] = handle;
  return handle;
}

void LoopController::StopRoutine(const engine::Routine& routine) {
  auto it = m_StartedRoutines.find(&routine);
  if (it == m_StartedRoutines.end()) return;
  engine::Routines::Stop(it->second);
  m_StartedRoutines.erase(it);
}

engine::RoutineHandle LoopController::StartRoutine(const std::string& methodName,
                                                   const std::any& value) {
  auto it = m_RoutineRegistry.find(methodName);
  if (it == m_RoutineRegistry.end()) {
    engine::Log::Error("Coroutine '{}' couldn't be started: no routine of that name", methodName);
    return {};
  }
  // The registry key outlives the routine, so its text can name it.
  return engine::Routines::Start(*this, it->second(value), it->first.c_str());
}

engine::RoutineHandle LoopController::StartRoutine(const std::string& methodName) {
  return StartRoutine(methodName, std::any());
}

void LoopController::StopRoutine(engine::RoutineHandle handle) {
  engine::Routines::Stop(handle);
}

void LoopController::StopRoutine(const std::string& methodName) {
  auto it = m_RoutineRegistry.find(methodName);
  if (it != m_RoutineRegistry.end()) engine::Routines::StopByName(*this, it->first.c_str());
}
