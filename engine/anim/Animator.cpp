/*
 * Advances one controller state per Animator and writes its sampled tracks to transforms,
 * opacities and active flags. OnEnable and SetController go through Restart, which enters the
 * default state; from there LateUpdate does the work, binding tracks to objects on its first pass,
 * then sampling, telling listeners and taking at most one transition. Triggers set between frames
 * wait in a list until PickTransition finds a use for them. The current state is an index into the
 * controller's states, with -1 for none.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AlphaTarget.h"
#include "engine/json/FieldList.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/Time.h"

namespace engine::json {

// A controller field holds its resource path; a missing or bad controller is logged by the
// loader and reads as none.
template <>
struct Codec<std::shared_ptr<const AnimatorController>> {
  static void Read(const Json& j, std::shared_ptr<const AnimatorController>& v, const Context*) {
    if (IsNull(j) || (IsString(j) && AsString(j).empty())) {
      v.reset();
      return;
    }
    if (!IsString(j)) throw FieldError("expected a resource path");
    v = Resources::Load<AnimatorController>(AsString(j));
  }
  static void Write(const std::shared_ptr<const AnimatorController>& v, Json& out, const Context*) {
    if (v)
      SetString(out, v->Path());
    else
      SetNull(out);
  }
};

}  // namespace engine::json

namespace engine {

const json::FieldList<Animator>& Animator::Fields() {
  static const auto fields = json::FieldList<Animator>()
                                 .Add("controller", &Animator::controller_)
                                 .Add("unscaledTime", &Animator::unscaledTime);
  return fields;
}

void Animator::SetController(std::shared_ptr<const AnimatorController> next) {
  controller_ = std::move(next);
  if (IsActiveAndEnabled()) Restart();
}

void Animator::OnEnable() {
  Restart();
}

void Animator::Restart() {
  triggers_.clear();
  // Bindings follow the old controller's track order, so the next LateUpdate resolves them again.
  bound_ = false;
  state_ = -1;
  if (controller_) Enter(controller_->DefaultState());
}

// An unknown name is warned about but still stored; the overload taking a hash stores it without a
// check.
void Animator::SetTrigger(std::string_view name) {
  if (controller_ && !controller_->UsesTrigger(StringToHash(name)))
    Log::Warning("anim: {}: no transition of {} uses the trigger \"{}\"", Owner().Name(),
                 controller_->Path(), name);
  SetTrigger(StringToHash(name));
}

void Animator::SetTrigger(int hash) {
  // Held once however often it is set, so two calls before a frame lead to one transition, not
  // two.
  if (!IsTriggerSet(hash)) triggers_.push_back(hash);
}

void Animator::ResetTrigger(int hash) {
  std::erase(triggers_, hash);
}

bool Animator::IsTriggerSet(int hash) const {
  return std::find(triggers_.begin(), triggers_.end(), hash) != triggers_.end();
}

void Animator::Play(std::string_view state) {
  int index = controller_ ? controller_->FindState(state) : -1;
  if (index < 0) {
    Log::Warning("anim: {}: no state \"{}\" in {}", Owner().Name(), state,
                 controller_ ? controller_->Path() : "(no controller)");
    return;
  }
  Enter(index);
}

std::string_view Animator::CurrentState() const {
  return state_ >= 0 && controller_ ? std::string_view(State().name) : std::string_view();
}

float Animator::NormalizedTime() const {
  if (state_ < 0 || !controller_) return 0;
  // time_ is not wrapped for loops, so this can pass 1: 0.75 s into a 0.5 s loop gives 1.5.
  return State().length > 0 ? time_ / State().length : 1;
}

int Animator::AddFinishedListener(FinishedListener listener) {
  // A listener added during NotifyFinished is first called at the next finish, since that loop
  // fixes its count beforehand.
  listeners_.push_back({nextListenerId_, std::move(listener)});
  return nextListenerId_++;
}

void Animator::RemoveFinishedListener(int id) {
  // Emptied, not erased: a listener may remove itself (or another) while they are called.
  for (Listener& l : listeners_)
    if (l.id == id) l.call = nullptr;
}

void Animator::Enter(int state) {
  state_ = state;
  time_ = 0;
  fresh_ = true;
  finished_ = false;
}

void Animator::LateUpdate() {
  if (!controller_ || state_ < 0) return;
  if (!bound_) Bind();
  if (!fresh_)
    time_ += (unscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime()) * State().speed;
  fresh_ = false;
  Sample();
  // Listeners run before transitions are tried, so a trigger set by one can be taken in this same
  // frame.
  NotifyFinished();
  if (!IsActiveAndEnabled() || !controller_ || state_ < 0) return;  // a listener turned it off
  if (const AnimTransition* t = PickTransition()) {
    if (t->hasTrigger) ResetTrigger(t->trigger);
    Enter(t->to);
    // The state is sampled at 0 right here; left set, the flag would hold it at 0 for one more
    // frame.
    fresh_ = false;
    Sample();
  }
}

void Animator::Bind() {
  bindings_.clear();
  firstBinding_.clear();
  Transform& root = GetTransform();
  for (const AnimState& state : controller_->States()) {
    // States with 2, 0 and 3 tracks start at 0, 2 and 2.
    firstBinding_.push_back(bindings_.size());
    for (const AnimTrack& track : state.tracks) {
      Transform* target = track.path.empty() ? &root : root.Find(track.path);
      // Pushed even when the target is missing, so that Sample can walk tracks and bindings in
      // step.
      Binding binding;
      if (!target) {
        Log::Warning("anim: {}: no object \"{}\" for state \"{}\" of {}", Owner().Name(),
                     track.path, state.name, controller_->Path());
      } else {
        binding.target = target;
      }
      if (target && track.property == AnimProperty::Alpha) {
        for (const auto& c : target->Owner().Components())
          if (dynamic_cast<AlphaTarget*>(c.get()) && !c->IsDestroyed()) {
            binding.alpha = c.get();
            break;
          }
        if (!binding.alpha)
          Log::Warning("anim: {}: \"{}\" has nothing to fade (no AlphaTarget) for state \"{}\"",
                       Owner().Name(), track.path, state.name);
      }
      bindings_.push_back(binding);
    }
  }
  bound_ = true;
}

void Animator::Sample() {
  const AnimState& state = State();
  // A 0.5 s loop at 1.2 s samples at 0.2; a state that does not loop holds its end.
  float t = state.loop && state.length > 0 ? std::fmod(time_, state.length)
                                           : std::min(time_, state.length);
  const Binding* binding = &bindings_[firstBinding_[static_cast<size_t>(state_)]];
  for (const AnimTrack& track : state.tracks) {
    const Binding& b = *binding++;
    Transform* target = b.target.Get();
    if (!target) continue;
    const Vec3 v = track.Sample(t);
    switch (track.property) {
      case AnimProperty::Position:
        target->localPosition = v;
        break;
      case AnimProperty::Scale:
        target->localScale = v;
        break;
      case AnimProperty::Alpha:
        if (Component* c = b.alpha.Get()) dynamic_cast<AlphaTarget&>(*c).SetAlpha(v.x);
        break;
      case AnimProperty::Active:
        target->Owner().SetActive(v.x > 0.5f);
        break;
    }
  }
}

void Animator::NotifyFinished() {
  const AnimState& state = State();
  if (finished_ || state.loop || time_ < state.length) return;
  finished_ = true;
  const std::string name = state.name;  // a listener may swap the controller
  // Each call is copied first, so a listener that removes itself does not destroy the function it
  // is running in.
  for (size_t i = 0, n = listeners_.size(); i < n; ++i)
    if (FinishedListener call = listeners_[i].call) call(name);
  std::erase_if(listeners_, [](const Listener& l) { return !l.call; });
}

const AnimTransition* Animator::PickTransition() const {
  for (const AnimTransition& t : controller_->Transitions()) {
    // An any-state transition skips its own target, which could otherwise be entered again and
    // again; a named "from" may lead back to itself.
    if (t.from == AnimTransition::kAnyState ? t.to == state_ : t.from != state_) continue;
    if (t.hasTrigger && !IsTriggerSet(t.trigger)) continue;
    if (t.hasExitTime && NormalizedTime() < t.exitTime) continue;
    return &t;
  }
  return nullptr;
}

}  // namespace engine
