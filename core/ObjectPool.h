#pragma once
// Recycles plain objects. Elements travel as std::unique_ptr: Get() hands one out, Release()
// takes it back, so an element can never sit in the pool twice or be held by the pool and a
// user at once. Releasing an empty pointer (what a second release of a moved-from element
// looks like) logs the internal error and is ignored.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/log/Log.h"

template <class T>
class ObjectPool {
 public:
  using Action = std::function<void(T&)>;

  explicit ObjectPool(Action actionOnGet = {}, Action actionOnRelease = {})
      : m_ActionOnGet(std::move(actionOnGet)), m_ActionOnRelease(std::move(actionOnRelease)) {}

  std::unique_ptr<T> Get() {
    std::unique_ptr<T> element;
    if (m_Stack.empty()) {
      element = std::make_unique<T>();
      ++m_CountAll;
    } else {
      element = std::move(m_Stack.back());
      m_Stack.pop_back();
    }
    if (m_ActionOnGet) m_ActionOnGet(*element);
    return element;
  }

  void Release(std::unique_ptr<T> element) {
    if (!element) {
      engine::Log::Error(
          "Internal error. Trying to destroy object that is already released to pool.");
      return;
    }
    if (m_ActionOnRelease) m_ActionOnRelease(*element);
    m_Stack.push_back(std::move(element));
  }

  // Creates idle elements until the pool has created count, with room to take all back.
  void Reserve(int count) {
    m_Stack.reserve(static_cast<size_t>(count > 0 ? count : 0));
    for (; m_CountAll < count; ++m_CountAll) m_Stack.push_back(std::make_unique<T>());
  }

  // Elements this pool has created, idle ones, and the difference (handed out).
  int countAll() const { return m_CountAll; }
  int countInactive() const { return static_cast<int>(m_Stack.size()); }
  int countActive() const { return countAll() - countInactive(); }

 private:
  std::vector<std::unique_ptr<T>> m_Stack;  // last in, first out
  Action m_ActionOnGet;
  Action m_ActionOnRelease;
  int m_CountAll = 0;
};
