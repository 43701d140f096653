#pragma once
// Small-buffer storage for the callables and value drivers of pooled tweens. A tween record
// is reused for the whole run, so anything that fits the buffer costs no heap allocation;
// larger callables still work and fall back to one allocation each.
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

// Holds at most one object derived from Base, in place when it fits. Not movable: records
// that own one live at a fixed address for the whole run.
template <class Base, size_t Size>
class InlineBox {
 public:
  InlineBox() = default;
  ~InlineBox() { Reset(); }
  InlineBox(const InlineBox&) = delete;
  InlineBox& operator=(const InlineBox&) = delete;

  template <class D, class... A>
  D& Emplace(A&&... args) {
    static_assert(std::is_base_of_v<Base, D>);
    Reset();
    if constexpr (sizeof(D) <= Size && alignof(D) <= alignof(std::max_align_t)) {
      D* object = ::new (static_cast<void*>(buffer_)) D(std::forward<A>(args)...);
      object_ = object;
      inPlace_ = true;
      return *object;
    } else {
      auto owned = std::make_unique<D>(std::forward<A>(args)...);
      D& object = *owned;
      heap_ = std::move(owned);
      object_ = &object;
      return object;
    }
  }

  void Reset() {
    if (inPlace_) object_->~Base();
    heap_.reset();
    object_ = nullptr;
    inPlace_ = false;
  }

  Base* Get() const { return object_; }
  Base* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  alignas(std::max_align_t) std::byte buffer_[Size];
  Base* object_ = nullptr;
  std::unique_ptr<Base> heap_;
  bool inPlace_ = false;
};

template <class Signature, size_t Size = 48>
class InlineFunction;

// A type-erased callable kept in place (Size bytes of captures).
template <class R, class... A, size_t Size>
class InlineFunction<R(A...), Size> {
 public:
  // nullptr, an empty std::function or a null function pointer leaves the slot empty.
  template <class F>
  void Set(F&& f) {
    using Fn = std::decay_t<F>;
    if constexpr (std::is_null_pointer_v<Fn>) {
      Reset();
    } else {
      if constexpr (std::is_pointer_v<Fn> || requires { &Fn::operator bool; })
        if (!static_cast<bool>(f)) return Reset();
      box_.template Emplace<Holder<Fn>>(std::forward<F>(f));
    }
  }
  void Reset() { box_.Reset(); }
  explicit operator bool() const { return static_cast<bool>(box_); }
  R operator()(A... args) const { return box_->Call(std::forward<A>(args)...); }

 private:
  struct Callable {
    virtual ~Callable() = default;
    virtual R Call(A... args) = 0;
  };
  template <class F>
  struct Holder final : Callable {
    template <class G>
    explicit Holder(G&& g) : fn(std::forward<G>(g)) {}
    R Call(A... args) override { return fn(std::forward<A>(args)...); }
    F fn;
  };

  InlineBox<Callable, Size + sizeof(void*)> box_;  // room for the vtable pointer as well
};

}  // namespace engine
