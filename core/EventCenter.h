#pragma once
// The game's publish/subscribe bus. Keys are values of any enumeration type (the same number
// under two enumerations is two keys). A raise calls, in registration order, every callback
// of the key whose type is exactly the EventAction of the raise's argument types; others are
// skipped silently. A listener's failure is logged and the next one runs; adding or removing
// callbacks of the key being raised, from inside the raise, aborts it with an error.
//
// A key declared with its payload (`TypedEvent`, as every `EventType` is) takes only raises
// and listeners of exactly that payload: anything else fails to compile, so the silent skip
// above can only happen to keys that declare nothing (the backend's protocol ids).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "core/EventAction.h"
#include "core/Singletion.h"
#include "core/TypedEvent.h"

class EventCenter : public Singletion<EventCenter> {
 public:
  struct EventKey {
    std::type_index type;
    int64_t value;
    // Spelled out: type_index has no <=> in every standard library (libc++ 13).
    bool operator==(const EventKey&) const = default;
    bool operator<(const EventKey& other) const {
      return type != other.type ? type < other.type : value < other.value;
    }
  };
  using Visitor = std::function<void(const AnyEventAction&)>;
  using IndexedVisitor = std::function<void(int, const AnyEventAction&)>;

  template <class E>
  std::type_index GetType(E eventType) {
    EventKey key = KeyOf(eventType);
    return m_TypeMap.try_emplace(key, key.type).first->second;
  }

  template <class E, class... Args>
  requires std::is_enum_v<E>
  void RegisterEvent(E eventType, EventAction<Args...> action) {
    static_assert(!kDeclaredEvents<E>, "register a declared event by its TypedEvent constant");
    Append(eventType, std::move(action));
  }
  // A declared event: the listener takes exactly the declared arguments.
  template <auto V, class... Declared, class... Listened>
  void RegisterEvent(TypedEvent<V, Declared...>, EventAction<Listened...> action) {
    static_assert(std::is_same_v<EventAction<Listened...>, EventAction<Declared...>>,
                  "the listener's arguments differ from the event's declared payload");
    Append(V, std::move(action));
  }

  template <class E, class... Args>
  requires std::is_enum_v<E>
  void TriggerEvent(E eventType, Args... args) {
    static_assert(!kDeclaredEvents<E>, "raise a declared event by its TypedEvent constant");
    Raise(eventType, args...);
  }
  // A declared event: the raise passes exactly the declared arguments (no conversion, so a
  // 32-bit amount is not silently widened or a 64-bit one cut).
  template <auto V, class... Declared, class... Given>
  void TriggerEvent(TypedEvent<V, Declared...>, Given&&... args) {
    constexpr bool declared =
        std::is_same_v<std::tuple<std::decay_t<Given>...>, std::tuple<Declared...>>;
    static_assert(declared, "the raise's arguments differ from the event's declared payload");
    if constexpr (declared) Raise<decltype(V), Declared...>(V, std::forward<Given>(args)...);
  }

  template <class E, class... Args>
  void RemoveEvent(E eventType, const EventAction<Args...>& action) {
    InvertedForeach(eventType, [&](int index, const AnyEventAction& callback) {
      if (callback.Equals(action)) Erase(KeyOf(eventType), index);
    });
  }

  template <class E>
  void RemoveEvents(E eventType) {
    InvertedForeach(eventType,
                    [&](int index, const AnyEventAction&) { Erase(KeyOf(eventType), index); });
  }

  void Clear();

  template <class E>
  int EventCount(E eventType) const {
    const auto* list = Find(KeyOf(eventType));
    return list ? static_cast<int>(list->size()) : 0;
  }

  template <class E>
  void Foreach(E eventType, const Visitor& action) {
    auto visit = [&](int, const AnyEventAction& c) { action(c); };
    if (action) ForwardIterate(KeyOf(eventType), VisitorRef(visit));
  }
  template <class E>
  void Foreach(E eventType, const IndexedVisitor& action) {
    if (action) ForwardIterate(KeyOf(eventType), VisitorRef(action));
  }
  template <class E>
  void InvertedForeach(E eventType, const Visitor& action) {
    auto visit = [&](int, const AnyEventAction& c) { action(c); };
    if (action) ReverseIterate(KeyOf(eventType), VisitorRef(visit));
  }
  template <class E>
  void InvertedForeach(E eventType, const IndexedVisitor& action) {
    if (action) ReverseIterate(KeyOf(eventType), VisitorRef(action));
  }

 protected:
  void Init() override {}

 private:
  // Shared so a raise can keep a callback alive while that callback removes itself.
  using List = std::vector<std::shared_ptr<const AnyEventAction>>;

  template <class E>
  static EventKey KeyOf(E e) {
    if constexpr (kIsTypedEvent<E>) {
      return KeyOf(E::value);
    } else {
      static_assert(std::is_enum_v<E>, "event keys are enumeration values");
      return {typeid(E), static_cast<int64_t>(e)};
    }
  }
  template <class E, class... Args>
  void Append(E eventType, EventAction<Args...> action) {
    GetType(eventType);
    const EventKey key = KeyOf(eventType);
    m_EventMap[key.type][key.value].push_back(
        std::make_shared<const AnyEventAction>(std::move(action)));
  }
  template <class E, class... Args>
  void Raise(E eventType, Args... args) {
    auto visit = [&](int, const AnyEventAction& callback) {
      if (const auto* action = callback.As<Args...>()) action->Invoke(args...);
    };
    ForwardIterate(KeyOf(eventType), VisitorRef(visit));
  }
  // A non-owning view of a visitor: raises build no std::function, so they do not allocate.
  class VisitorRef {
   public:
    template <class F>
    VisitorRef(const F& f)
        : object_(&f), call_([](const void* o, int i, const AnyEventAction& c) {
            (*static_cast<const F*>(o))(i, c);
          }) {}
    void operator()(int i, const AnyEventAction& c) const { call_(object_, i, c); }

   private:
    const void* object_;
    void (*call_)(const void*, int, const AnyEventAction&);
  };

  const List* Find(const EventKey& key) const;
  void Erase(const EventKey& key, int index);
  void ForwardIterate(const EventKey& key, VisitorRef visitor);
  void ReverseIterate(const EventKey& key, VisitorRef visitor);

  std::map<EventKey, std::type_index> m_TypeMap;
  std::map<std::type_index, std::map<int64_t, List>> m_EventMap;
};

// The four iteration operations, key first.
struct EventCenterExtension {
  template <class E, class V>
  static void Foreach(E eventType, const V& action) {
    EventCenter::Instance().Foreach(eventType, action);
  }
  template <class E, class V>
  static void InvertedForeach(E eventType, const V& action) {
    EventCenter::Instance().InvertedForeach(eventType, action);
  }
};
