/*
 * Ties the milestone record to its JSON form and keeps the ordered list of events inside it. The
 * field lists name the saved members of the plain types, while EventMap has no fixed members and
 * so gets a codec of its own, which writes one object member per event, keyed by event name.
 * Entries sit in a vector, so writing follows registration order.
 */
#include "rewards/ads/ADEventData.h"

#include <algorithm>

#include "data/CoreRecord.h"
#include "engine/json/FieldList.h"

namespace engine::json {

// An object whose member order is the registration order.
template <>
struct Codec<EventMap> {
  static void Read(const Json& j, EventMap& map, const Context* c) {
    // Cleared before the null test, so a null value gives an empty map instead of leaving old
    // entries.
    map.Clear();
    if (IsNull(j)) return;
    if (!IsObject(j)) throw FieldError("expected an object");
    ForEachMember(j, [&](const std::string& name, const Json& item) {
      EventData event;
      Codec<EventData>::Read(item, event, c);
      // Set replaces by name, so should a name come twice, the later event wins in the earlier
      // one's place.
      map.Set(name, std::move(event));
    });
  }
  static void Write(const EventMap& map, Json& out, const Context* c) {
    MakeObject(out);
    for (const auto& [name, event] : map.Entries()) WriteValue(event, Member(out, name), c);
  }
  static void WriteText(const EventMap& map, std::string& out, const Context* c) {
    out += '{';
    for (const auto& [name, event] : map.Entries()) {
      // Only the first entry finds '{' at the end of the text, so it alone goes without a comma.
      if (out.back() != '{') out += ',';
      AppendString(out, name);
      out += ':';
      json::WriteText(event, out, c);
    }
    out += '}';
  }
};

}  // namespace engine::json

// The pointer aims into the vector: adding an entry or clearing the map can invalidate it.
EventData* EventMap::Find(std::string_view name) {
  auto it = std::find_if(m_Entries.begin(), m_Entries.end(),
                         [name](const Entry& e) { return e.first == name; });
  return it == m_Entries.end() ? nullptr : &it->second;
}

void EventMap::Set(std::string_view name, EventData event) {
  if (EventData* existing = Find(name))
    *existing = std::move(event);
  else
    m_Entries.emplace_back(std::string(name), std::move(event));
}

// IsFinish and NextCheckTime are left alone. ADEventManager::Init sets IsFinish just before
// calling this and needs it to stay set.
void ADEventData::Clear() {
  WithdrawCount = 0;
  m_ADList.clear();
  m_EventMap.Clear();
}

const engine::json::FieldList<EventCondition>& EventCondition::Fields() {
  static const auto fields = engine::json::FieldList<EventCondition>()
                                 .Add("ADEventType", &EventCondition::ADEventType)
                                 .Add("Value", &EventCondition::Value);
  return fields;
}

const engine::json::FieldList<EventData>& EventData::Fields() {
  static const auto fields = engine::json::FieldList<EventData>()
                                 .Add("ConditionList", &EventData::ConditionList)
                                 .Add("IsFinish", &EventData::IsFinish);
  return fields;
}

const engine::json::FieldList<ADData>& ADData::Fields() {
  static const auto fields =
      engine::json::FieldList<ADData>().Add("ID", &ADData::ID).Add("Price", &ADData::Price);
  return fields;
}

const engine::json::FieldList<ADEventData>& ADEventData::Fields() {
  static const auto fields = engine::json::FieldList<ADEventData>()
                                 .Add("m_ADList", &ADEventData::m_ADList)
                                 .Add("WithdrawCount", &ADEventData::WithdrawCount)
                                 .Add("IsFinish", &ADEventData::IsFinish)
                                 .Add("NextCheckTime", &ADEventData::NextCheckTime)
                                 .Add("m_EventMap", &ADEventData::m_EventMap);
  return fields;
}

DATA_CORE_RECORD(ADEventData);
