// Must not compile: each case hands a declared event a payload of other types, which the bus
// would otherwise skip without a word. Without a case it compiles, which proves the file itself is
// sound.
#include <cstdint>

#include "core/EventCenter.h"
#include "core/EventType.h"

struct Counter {
  void Ints(int, int) {}
  void Money(int64_t, int64_t) {}
};

void Case(EventCenter& bus, Counter& counter) {
#if defined(RAISE)
  bus.TriggerEvent(EventType::RefreshCurrency, 1, 2);  // int, not int64_t
#elif defined(LISTENER)
  bus.RegisterEvent(EventType::RefreshCurrency, EventAction<int, int>(&counter, &Counter::Ints));
#elif defined(BARE_VALUE)
  bus.TriggerEvent(EventType::Id::RefreshCurrency, 1, 2);  // around the declaration
#else
  bus.RegisterEvent(EventType::RefreshCurrency,
                    EventAction<int64_t, int64_t>(&counter, &Counter::Money));
  bus.TriggerEvent(EventType::RefreshCurrency, int64_t{1}, int64_t{2});
#endif
}
