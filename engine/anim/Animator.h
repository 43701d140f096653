#pragma once
// Plays an AnimatorController on its object and the object's descendants: one current state,
// whose clip is sampled every frame in LateUpdate (after Update, routines and tweens), in
// scaled time or, with unscaledTime, in real time (runs while the game is paused).
//
// One frame, in LateUpdate:
//   1. the state's time advances by delta × speed (not in the frame the state was entered:
//      a state is first sampled at time 0)
//   2. the clip is sampled and written to its targets
//   3. a non-looping state that reached its end raises the finished listeners (once)
//   4. the first transition that applies is taken: the new state is entered and sampled at 0
// Triggers stay set until a transition takes them or ResetTrigger clears them; enabling the
// animator clears them and enters the default state.
//
// Template fields: "controller" (resource path, e.g. "Animations/MainMenu"), "unscaledTime".
//   animator.SetTrigger("Shrink");
//   animator.AddFinishedListener([](std::string_view state) { ... });
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine::json {
template <class>
class FieldList;
}

namespace engine {

class Transform;

class Animator : public Component {
 public:
  bool unscaledTime = false;

  static const json::FieldList<Animator>& Fields();
  static int StringToHash(std::string_view name) { return AnimatorController::Hash(name); }

  // Starts the new controller's default state (when enabled).
  void SetController(std::shared_ptr<const AnimatorController> next);
  const AnimatorController* Controller() const { return controller_.get(); }

  void SetTrigger(std::string_view name);
  void SetTrigger(int hash);
  void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
  void ResetTrigger(int hash);
  bool IsTriggerSet(int hash) const;

  // Enters a state at once (sampled at time 0 in this frame's LateUpdate).
  void Play(std::string_view state);
  std::string_view CurrentState() const;  // empty without a controller
  bool IsInState(std::string_view name) const { return !name.empty() && CurrentState() == name; }
  float StateTime() const { return time_; }  // seconds into the state, times its speed
  float NormalizedTime() const;              // StateTime / length (1 for a zero length)

  using FinishedListener = std::function<void(std::string_view state)>;
  // Called when a non-looping state reaches its end. Returns an id for removal.
  int AddFinishedListener(FinishedListener listener);
  void RemoveFinishedListener(int id);

  void OnEnable() override;
  void LateUpdate() override;

 private:
  // Where one track writes: resolved on the first sample after enabling.
  struct Binding {
    Ref<Transform> target;
    Ref<Component> alpha;
  };
  struct Listener {
    int id;
    FinishedListener call;
  };

  const AnimState& State() const { return controller_->States()[static_cast<size_t>(state_)]; }
  void Restart();
  void Enter(int state);
  void Bind();
  void Sample();
  void NotifyFinished();
  const AnimTransition* PickTransition() const;

  std::shared_ptr<const AnimatorController> controller_;
  std::vector<Binding> bindings_;     // every track of every state, in order
  std::vector<size_t> firstBinding_;  // per state: its first track's binding
  std::vector<int> triggers_;         // set, not yet taken
  std::vector<Listener> listeners_;
  int nextListenerId_ = 1;
  int state_ = -1;
  float time_ = 0;
  bool fresh_ = false;     // entered since the last sample
  bool finished_ = false;  // listeners told for this entry
  bool bound_ = false;
};

}  // namespace engine
