#pragma once
// A behaviour attached to a scene object. Lifecycle, in this fixed order:
//   Awake      once, when the component first exists on an object active in the hierarchy
//              (for template instances: after the whole tree is built and its fields set)
//   OnEnable   each time it becomes enabled and active (right after Awake the first time)
//   Start      once, before its first Update, at the start of the next update phase
//   FixedUpdate / Update / LateUpdate   every step / frame while enabled and active
//   OnDisable  each time it stops being enabled and active (disabled, object deactivated,
//              or before destruction)
//   OnDestroy  once, at the end of the frame in which it (or its object) was destroyed,
//              only if Awake ran
// Application callbacks (pause, focus, quit) and OnGUI reach every enabled, active component.
// Routines started on a component stop when it is destroyed or its object is deactivated.
#include <cstddef>
#include <cstdint>

#include "engine/scene/Object.h"

namespace engine {

class SceneObject;
class Transform;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  SceneObject& Owner() const { return *owner_; }
  Transform& GetTransform() const;
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;
  bool IsDestroyed() const { return destroyed_; }
  // Changes whenever the component stops running (deactivated or destroyed): routines
  // compare it with the value at their start to know they must stop.
  uint32_t RunEpoch() const { return runEpoch_; }

  template <class T>
  T* GetComponent() const;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnGUI() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*hasFocus*/) {}
  virtual void OnApplicationQuit() {}

 private:
  friend class SceneObject;
  friend class World;
  SceneObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool running_ = false;  // OnEnable delivered, OnDisable not yet
  bool destroyed_ = false;
  uint32_t runEpoch_ = 0;
  size_t liveIndex_ = 0;
};

}  // namespace engine
