#pragma once
// A list of callbacks raised together (a button's onClick, a toggle's onValueChanged).
// Listeners may add or remove listeners while being raised: removals take effect at once,
// additions from the next raise.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Listeners {
 public:
  using Callback = std::function<void(Args...)>;

  // Returns an id for RemoveListener.
  uint64_t AddListener(Callback callback) {
    entries_.push_back({++lastId_, std::move(callback)});
    return lastId_;
  }
  void RemoveListener(uint64_t id) {
    for (auto& e : entries_)
      if (e.id == id) e.callback = nullptr;
    Compact();
  }
  void RemoveAllListeners() {
    for (auto& e : entries_) e.callback = nullptr;
    Compact();
  }
  size_t Count() const {
    size_t n = 0;
    for (const auto& e : entries_) n += e.callback != nullptr;
    return n;
  }

  void Invoke(Args... args) {
    ++raising_;
    const size_t n = entries_.size();
    for (size_t i = 0; i < n && i < entries_.size(); ++i) {
      if (!entries_[i].callback) continue;
      Callback call = entries_[i].callback;  // a copy: the list may change under the call
      call(args...);
    }
    --raising_;
    Compact();
  }

 private:
  struct Entry {
    uint64_t id;
    Callback callback;
  };
  void Compact() {
    if (raising_ > 0) return;
    std::erase_if(entries_, [](const Entry& e) { return !e.callback; });
  }

  std::vector<Entry> entries_;
  uint64_t lastId_ = 0;
  int raising_ = 0;
};

}  // namespace engine
