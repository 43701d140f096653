#pragma once
// A first-in-first-out queue on one vector, for the idle lists of pools: once its storage has
// grown to the most ever queued it allocates nothing (std::deque frees and allocates a block
// every few dozen elements as a queue moves through it).
#include <cstddef>
#include <utility>
#include <vector>

template <class T>
class FifoQueue {
 public:
  bool empty() const { return m_Head == m_Items.size(); }
  size_t size() const { return m_Items.size() - m_Head; }
  size_t capacity() const { return m_Items.capacity(); }
  void reserve(size_t count) { m_Items.reserve(count); }

  T& front() { return m_Items[m_Head]; }
  void push_back(T item) {
    // Full with taken slots in front: move the queue down instead of growing.
    if (m_Head > 0 && m_Items.size() == m_Items.capacity()) Compact();
    m_Items.push_back(std::move(item));
  }
  void pop_front() {
    if (++m_Head == m_Items.size()) Clear();
  }
  void Clear() {
    m_Items.clear();
    m_Head = 0;
  }

 private:
  void Compact() {
    size_t to = 0;
    for (size_t from = m_Head; from < m_Items.size(); ++from)
      m_Items[to++] = std::move(m_Items[from]);
    m_Items.resize(to);
    m_Head = 0;
  }

  std::vector<T> m_Items;
  size_t m_Head = 0;  // the first queued element
};
