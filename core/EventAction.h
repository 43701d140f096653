#pragma once
// Callbacks without a result, with zero to six arguments. Each arity and argument list is a
// distinct type. Two callbacks are equal when they bind the same object and method (or the
// same free function); a callback made from a lambda equals only its own copies.
//
// Lifetimes: a method bound on an engine::Object (a component, a scene object, a panel) holds
// a weak handle to it, not just `this`: once the object is destroyed, invoking the callback
// does nothing, so a listener left registered by a destroyed object is skipped rather than
// called through a dangling pointer. A lambda that uses an engine::Object names it as its
// owner, `EventAction<>(this, [this] { ... })`: the owner is held the same weak way, so the
// lambda runs only while its owner lives and may use `this` freely. A method of any other
// class, and a lambda without an owner, is called as bound: such a target must outlive the
// registration (a process-long singleton, say).
#include <any>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/scene/Object.h"

namespace detail {

struct ActionIdentity {
  const void* target = nullptr;
  std::array<unsigned char, 16> method{};
  uint64_t unique = 0;
  // The weak handle of an engine::Object target (index 0: not an Object). Part of the
  // identity, so a new object at a destroyed one's address binds a different callback.
  uint32_t handleIndex = 0;
  uint32_t handleGeneration = 0;
  bool operator==(const ActionIdentity& o) const {
    return target == o.target && method == o.method && unique == o.unique &&
           handleIndex == o.handleIndex && handleGeneration == o.handleGeneration;
  }
  // False once a bound engine::Object is gone.
  bool TargetAlive() const {
    return handleIndex == 0 || engine::Object::Lookup(handleIndex, handleGeneration) != nullptr;
  }
};

uint64_t NextActionId();

template <class Pointer>
std::array<unsigned char, 16> MethodBytes(Pointer p) {
  static_assert(sizeof(Pointer) <= 16, "method pointer larger than expected");
  std::array<unsigned char, 16> bytes{};
  std::memcpy(bytes.data(), &p, sizeof(Pointer));
  return bytes;
}

}  // namespace detail

template <class... Args>
class EventAction {
  static_assert(sizeof...(Args) <= 6, "EventAction takes at most six arguments");

 public:
  EventAction() = default;

  // Binds a method of an object. The object and method are the identity and are called
  // through a thunk, so binding never allocates. An engine::Object target is held weakly
  // (skipped once destroyed); any other target must outlive the registration.
  template <class C>
  EventAction(C* target, void (C::*method)(Args...)) : thunk_(&CallMethod<C, decltype(method)>) {
    Bind(target);
    id_.method = detail::MethodBytes(method);
    instance_ = detail::NextActionId();
  }
  template <class C>
  EventAction(const C* target, void (C::*method)(Args...) const)
      : thunk_(&CallMethod<const C, decltype(method)>) {
    Bind(target);
    id_.method = detail::MethodBytes(method);
    instance_ = detail::NextActionId();
  }
  EventAction(void (*function)(Args...)) : thunk_(&CallFunction) {
    id_.method = detail::MethodBytes(function);
    instance_ = detail::NextActionId();
  }
  // A lambda belonging to an engine::Object: silent once the owner is destroyed. Equal only to
  // copies of this callback.
  template <class C, class F>
  requires(std::is_base_of_v<engine::Object, C>&& std::is_invocable_v<F&, Args...> &&
           !std::is_member_function_pointer_v<F>) EventAction(C* owner, F f)
      : thunk_(&CallStored), fn_(std::move(f)) {
    Bind(owner);
    id_.unique = detail::NextActionId();
    instance_ = id_.unique;
  }
  // Any other callable: equal only to copies of this callback.
  template <class F>
  requires(std::is_invocable_v<F&, Args...> && !std::is_pointer_v<std::decay_t<F>> &&
           !std::is_same_v<std::decay_t<F>, EventAction>) EventAction(F f)
      : thunk_(&CallStored), fn_(std::move(f)) {
    id_.unique = detail::NextActionId();
    instance_ = id_.unique;
  }

  void Invoke(Args... args) const {
    if (thunk_) thunk_(*this, std::forward<Args>(args)...);
  }
  void operator()(Args... args) const { Invoke(std::forward<Args>(args)...); }
  explicit operator bool() const { return thunk_ != nullptr; }
  bool operator==(const EventAction& o) const {
    return (thunk_ == nullptr) == (o.thunk_ == nullptr) && id_ == o.id_;
  }
  // Whether both are copies of one constructed callback (not merely equal: two bindings of
  // the same object and method are equal but not the same).
  bool IsSame(const EventAction& o) const { return thunk_ && instance_ == o.instance_; }

 private:
  template <class C>
  void Bind(C* target) {
    id_.target = target;
    if constexpr (std::is_base_of_v<engine::Object, std::remove_const_t<C>>) {
      if (target) {
        id_.handleIndex = target->HandleIndex();
        id_.handleGeneration = target->HandleGeneration();
      }
    }
  }
  template <class Pointer>
  Pointer Method() const {
    Pointer p;
    std::memcpy(&p, id_.method.data(), sizeof(Pointer));
    return p;
  }
  template <class C, class Pointer>
  static void CallMethod(const EventAction& self, Args... a) {
    if (!self.id_.TargetAlive()) return;
    C* target = static_cast<C*>(const_cast<void*>(self.id_.target));
    (target->*self.Method<Pointer>())(std::forward<Args>(a)...);
  }
  static void CallFunction(const EventAction& self, Args... a) {
    self.Method<void (*)(Args...)>()(std::forward<Args>(a)...);
  }
  static void CallStored(const EventAction& self, Args... a) {
    if (self.id_.TargetAlive()) self.fn_(std::forward<Args>(a)...);
  }

  detail::ActionIdentity id_;
  uint64_t instance_ = 0;
  void (*thunk_)(const EventAction&, Args...) = nullptr;
  std::function<void(Args...)> fn_;  // only for callables that are not a method or function
};

// A callback of any EventAction type, as the event bus stores it.
class AnyEventAction {
 public:
  template <class... Args>
  AnyEventAction(EventAction<Args...> action) : value_(std::move(action)) {}

  // The callback when it is exactly EventAction<Args...>, else null.
  template <class... Args>
  const EventAction<Args...>* As() const {
    return std::any_cast<EventAction<Args...>>(&value_);
  }
  template <class... Args>
  bool Equals(const EventAction<Args...>& action) const {
    const auto* mine = As<Args...>();
    return mine && *mine == action;
  }

 private:
  std::any value_;
};
