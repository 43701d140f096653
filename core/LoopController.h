#pragma once
// The hidden, never-destroyed loop object's component: forwards the engine's per-frame and
// application callbacks to listeners registered by plain code, and hosts the routines such
// code starts.
#include <any>
#include <functional>
#include <map>
#include <string>

#include "core/MulticastEvent.h"
#include "engine/routine/Routines.h"
#include "engine/scene/Component.h"

class LoopController : public engine::Component {
 public:
  using Action = EventAction<>;
  using BoolAction = EventAction<bool>;
  using RoutineFactory = std::function<engine::Routine(const std::any&)>;

  MulticastEvent<> updateEvent;
  MulticastEvent<> lateUpdateEvent;
  MulticastEvent<> fixedUpdateEvent;
  MulticastEvent<> onDisableEvent;
  MulticastEvent<> onDestoryEvent;
  MulticastEvent<> onGUIEvent;
  MulticastEvent<bool> onApplicationPauseEvent;
  MulticastEvent<bool> onApplicationFocusEvent;
  MulticastEvent<> onApplicationQuitEvent;

  void AddUpdateListener(const Action& a) { updateEvent.Add(a); }
  void RemoveUpdateListener(const Action& a) { updateEvent.Remove(a); }
  void AddLateUpdateListener(const Action& a) { lateUpdateEvent.Add(a); }
  void RemoveLateUpdateListener(const Action& a) { lateUpdateEvent.Remove(a); }
  void AddFixedUpdateListener(const Action& a) { fixedUpdateEvent.Add(a); }
  void RemoveFixedUpdateListener(const Action& a) { fixedUpdateEvent.Remove(a); }
  void AddOnDisableListener(const Action& a) { onDisableEvent.Add(a); }
  void RemoveOnDisableListener(const Action& a) { onDisableEvent.Remove(a); }
  void AddOnDestoryListener(const Action& a) { onDestoryEvent.Add(a); }
  void RemoveOnDestoryListener(const Action& a) { onDestoryEvent.Remove(a); }
  void AddOnGUIListener(const Action& a) { onGUIEvent.Add(a); }
  void RemoveOnGUIListener(const Action& a) { onGUIEvent.Remove(a); }
  void AddOnApplicationPauseListener(const BoolAction& a) { onApplicationPauseEvent.Add(a); }
  void RemoveOnApplicationPauseListener(const BoolAction& a) { onApplicationPauseEvent.Remove(a); }
  void AddOnApplicationFocusListener(const BoolAction& a) { onApplicationFocusEvent.Add(a); }
  void RemoveOnApplicationFocusListener(const BoolAction& a) { onApplicationFocusEvent.Remove(a); }
  void AddOnApplicationQuitListener(const Action& a) { onApplicationQuitEvent.Add(a); }
  void RemoveOnApplicationQuitListener(const Action& a) { onApplicationQuitEvent.Remove(a); }
  // Every list but the GUI one back to empty (debug overlays stay).
  void RemoveAll();

  // Routines by name: plain code registers a factory under a method name once, then starts
  // and stops it by that name.
  void RegisterRoutine(const std::string& methodName, RoutineFactory factory);
  engine::RoutineHandle StartRoutine(engine::Routine&& routine);
  // Starts a routine object the caller keeps: the object then names the running routine, so
  // StopRoutine(routine) stops it (until the object is started again).
  engine::RoutineHandle StartRoutine(engine::Routine& routine);
  engine::RoutineHandle StartRoutine(const std::string& methodName, const std::any& value);
  engine::RoutineHandle StartRoutine(const std::string& methodName);
  void StopRoutine(engine::RoutineHandle handle);
  void StopRoutine(const std::string& methodName);
  void StopRoutine(const engine::Routine& routine);

  void Awake() override;
  void Update() override { updateEvent.Raise(); }
  void LateUpdate() override { lateUpdateEvent.Raise(); }
  void FixedUpdate() override { fixedUpdateEvent.Raise(); }
  void OnDisable() override { onDisableEvent.Raise(); }
  void OnDestroy() override { onDestoryEvent.Raise(); }
  void OnGUI() override { onGUIEvent.Raise(); }
  void OnApplicationPause(bool paused) override { onApplicationPauseEvent.Raise(paused); }
  void OnApplicationFocus(bool hasFocus) override { onApplicationFocusEvent.Raise(hasFocus); }
  void OnApplicationQuit() override { onApplicationQuitEvent.Raise(); }

 private:
  std::map<std::string, RoutineFactory> m_RoutineRegistry;
  // The routine each kept routine object last started (by the object's address).
  std::map<const engine::Routine*, engine::RoutineHandle> m_StartedRoutines;
};
