#pragma once
// A listener list that is replaced as a whole on every add or remove (compare-and-swap of an
// immutable snapshot), so a raise runs exactly the listeners present when it began: adding or
// removing during a raise affects the next one. A throwing listener stops the remaining ones
// of that raise and the error propagates to the raiser.
#include <algorithm>
#include <memory>
#include <vector>

#include "core/AtomicSharedPtr.h"
#include "core/EventAction.h"

template <class... Args>
class MulticastEvent {
 public:
  using Action = EventAction<Args...>;

  void Add(const Action& action) {
    Update([&](std::vector<Action>& list) {
      list.push_back(action);
      return true;
    });
  }
  // Removes the last registration equal to action; nothing when it was never added.
  void Remove(const Action& action) {
    Update([&](std::vector<Action>& list) {
      auto it = std::find(list.rbegin(), list.rend(), action);
      if (it == list.rend()) return false;
      list.erase(std::next(it).base());
      return true;
    });
  }
  void Clear() { list_.store(nullptr); }
  size_t Count() const {
    auto snapshot = list_.load();
    return snapshot ? snapshot->size() : 0;
  }
  void Raise(Args... args) const {
    auto snapshot = list_.load();
    if (!snapshot) return;
    for (const Action& a : *snapshot) a.Invoke(args...);
  }

 private:
  using List = std::vector<Action>;

  template <class Edit>
  void Update(Edit edit) {
    auto old = list_.load();
    for (;;) {
      auto next = std::make_shared<List>(old ? *old : List{});
      if (!edit(*next)) return;
      std::shared_ptr<const List> replacement = next->empty() ? nullptr : std::move(next);
      if (list_.compare_exchange_weak(old, replacement)) return;
    }
  }

  AtomicSharedPtr<const List> list_;
};
