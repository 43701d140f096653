/*
 * Passes each call straight on to one LoopController, which holds the listener lists, the routine
 * registry and the running routines' host. Calls go through Controller() rather than the stored
 * reference, because that is where a missing loop object is built. Nothing is queued here: an
 * added listener is in the controller's list when the call returns and runs from the next raise of
 * that event.
 */
#pragma once
// Plain code's access to the frame loop: per-frame and application callbacks and routines,
// all forwarded to the hidden LoopController object created on first use.
#include <any>
#include <string>

#include "core/LoopController.h"
#include "core/Singletion.h"

class LoopManager : public Singletion<LoopManager> {
 public:
  using Action = LoopController::Action;
  using BoolAction = LoopController::BoolAction;

  // Runs before Singletion has stored the instance, so code reached from here must not ask for
  // LoopManager::Instance(), which would start constructing a second one.
  LoopManager();

  void AddUpdateListener(const Action& a) { Controller().AddUpdateListener(a); }
  // Takes off one registration, the latest equal one; an action added twice runs twice per frame
  // and needs two removals.
  void RemoveUpdateListener(const Action& a) { Controller().RemoveUpdateListener(a); }
  void AddLateUpdateListener(const Action& a) { Controller().AddLateUpdateListener(a); }
  void RemoveLateUpdateListener(const Action& a) { Controller().RemoveLateUpdateListener(a); }
  void AddFixedUpdateListener(const Action& a) { Controller().AddFixedUpdateListener(a); }
  void RemoveFixedUpdateListener(const Action& a) { Controller().RemoveFixedUpdateListener(a); }
  void AddOnDisableListener(const Action& a) { Controller().AddOnDisableListener(a); }
  void RemoveOnDisableListener(const Action& a) { Controller().RemoveOnDisableListener(a); }
  void AddOnDestroyListener(const Action& a) { Controller().AddOnDestoryListener(a); }
  void RemoveOnDestroyListener(const Action& a) { Controller().RemoveOnDestoryListener(a); }
  void AddOnGUIListener(const Action& a) { Controller().AddOnGUIListener(a); }
  void RemoveOnGUIListener(const Action& a) { Controller().RemoveOnGUIListener(a); }
  void AddOnApplicationPauseListener(const BoolAction& a) {
    Controller().AddOnApplicationPauseListener(a);
  }
  void RemoveOnApplicationPauseListener(const BoolAction& a) {
    Controller().RemoveOnApplicationPauseListener(a);
  }
  void AddOnApplicationFocusListener(const BoolAction& a) {
    Controller().AddOnApplicationFocusListener(a);
  }
  void RemoveOnApplicationFocusListener(const BoolAction& a) {
    Controller().RemoveOnApplicationFocusListener(a);
  }
  void AddOnApplicationQuitListener(const Action& a) {
    Controller().AddOnApplicationQuitListener(a);
  }
  void RemoveOnApplicationQuitListener(const Action& a) {
    Controller().RemoveOnApplicationQuitListener(a);
  }
  // The lists are shared, so this also drops listeners that other callers added.
  void RemoveAll() { Controller().RemoveAll(); }

  engine::RoutineHandle StartRoutine(engine::Routine&& routine) {
    // Without std::move the named parameter would be an lvalue and select the overload that
    // records the address of the routine object.
    return Controller().StartRoutine(std::move(routine));
  }
  // The routine object stays the caller's name for the running routine (StopRoutine(routine)).
  engine::RoutineHandle StartRoutine(engine::Routine& routine) {
    return Controller().StartRoutine(routine);
  }
  engine::RoutineHandle StartRoutine(const std::string& methodName, const std::any& value) {
    return Controller().StartRoutine(methodName, value);
  }
  engine::RoutineHandle StartRoutine(const std::string& methodName) {
    return Controller().StartRoutine(methodName);
  }
  void StopRoutine(engine::RoutineHandle handle) { Controller().StopRoutine(handle); }
  void StopRoutine(const std::string& methodName) { Controller().StopRoutine(methodName); }
  void StopRoutine(const engine::Routine& routine) { Controller().StopRoutine(routine); }
  void RegisterRoutine(const std::string& methodName, LoopController::RoutineFactory factory) {
    Controller().RegisterRoutine(methodName, std::move(factory));
  }

  LoopController& Controller();

 private:
  // Listeners and registered factories live in the controller, so a rebuilt one starts with none
  // of them.
  engine::Ref<LoopController> controller;
};
