#pragma once
// Base of everything that lives in the scene (objects, transforms, components) and the weak
// handle Ref<T> to it. A Ref reads as empty as soon as its target is gone, so systems that
// outlive an object (tweens, timers, routines, listeners) can hold one safely.
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace engine {

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  uint32_t HandleIndex() const { return index_; }
  uint32_t HandleGeneration() const { return generation_; }
  // The live object in that slot, or null when it has been destroyed since.
  static Object* Lookup(uint32_t index, uint32_t generation);
  // Number of live objects (leak checks, benchmarks).
  static size_t LiveCount();

 private:
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) {
    if (target) {
      index_ = target->HandleIndex();
      generation_ = target->HandleGeneration();
    }
  }
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
      : Ref(static_cast<T*>(other.Get())) {}

  T* Get() const {
    Object* o = Object::Lookup(index_, generation_);
    return o ? static_cast<T*>(o) : nullptr;
  }
  // A checked downcast: empty when the target is gone or is not a U.
  template <class U>
  Ref<U> As() const {
    return Ref<U>(dynamic_cast<U*>(Get()));
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& o) const { return index_ == o.index_ && generation_ == o.generation_; }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }

 private:
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace engine
