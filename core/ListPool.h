#pragma once
// Cleared lists on loan, one pool per element type. A list keeps its capacity while it sits in
// the pool, so steady use allocates nothing. Callers give every list back with Release.
#include <memory>
#include <utility>
#include <vector>

#include "core/ObjectPool.h"

template <class T>
class ListPool {
 public:
  using List = std::vector<T>;

  static std::unique_ptr<List> Get() { return Pool().Get(); }
  static void Release(std::unique_ptr<List> list) { Pool().Release(std::move(list)); }

 private:
  // Function-local, so a list can be borrowed from any static initialiser.
  static ObjectPool<List>& Pool() {
    static ObjectPool<List> s_ListPool({}, [](List& list) { list.clear(); });
    return s_ListPool;
  }
};
