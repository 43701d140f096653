#include "core/EventCenter.h"

#include <exception>

#include "engine/log/Log.h"

namespace {

// A listener's failure of any type is contained here and the next listener runs. It is
// logged at info level on purpose: the raise carries on as if nothing happened, and readers
// of the log expect the message text alone at that level.
template <class V>
void RunVisitor(const V& visitor, int index, const AnyEventAction& callback) {
  try {
    visitor(index, callback);
  } catch (const std::exception& e) {
    engine::Log::Info("{}", e.what());
  } catch (...) {
    engine::Log::Info("a listener failed with an exception that is not a std::exception");
  }
}

}  // namespace

const EventCenter::List* EventCenter::Find(const EventKey& key) const {
  auto type = m_EventMap.find(key.type);
  if (type == m_EventMap.end()) return nullptr;
  auto list = type->second.find(key.value);
  return list == type->second.end() ? nullptr : &list->second;
}

void EventCenter::Erase(const EventKey& key, int index) {
  auto& list = m_EventMap[key.type][key.value];
  if (index >= 0 && index < static_cast<int>(list.size())) list.erase(list.begin() + index);
}

// Lists are emptied, never erased, so a raise may hold on to its list while listeners run.
void EventCenter::Clear() {
  for (auto& [type, table] : m_EventMap)
    for (auto& [value, list] : table) list.clear();
}

void EventCenter::ForwardIterate(const EventKey& key, VisitorRef visitor) {
  const List* list = Find(key);
  const int count = list ? static_cast<int>(list->size()) : 0;
  for (int i = 0; i < count; ++i) {
    std::shared_ptr<const AnyEventAction> callback = (*list)[i];
    RunVisitor(visitor, i, *callback);
    if (static_cast<int>(list->size()) != count)
      throw std::out_of_range("不能在Foreach中对集合数据进行修改");
  }
}

void EventCenter::ReverseIterate(const EventKey& key, VisitorRef visitor) {
  const List* list = Find(key);
  if (!list) return;
  for (int i = static_cast<int>(list->size()) - 1; i >= 0; --i) {
    const List* now = Find(key);
    if (!now || i >= static_cast<int>(now->size())) continue;
    std::shared_ptr<const AnyEventAction> callback = (*list)[i];
    RunVisitor(visitor, i, *callback);
  }
}
