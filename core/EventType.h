#pragma once
// The game's events on the event bus, each declared once with the arguments of its raise.
// A raise or a listener of other argument types does not compile (`TypedEvent`); the numbers
// are the keys' values.
#include <cstdint>

#include "core/TypedEvent.h"

class LevelData;
class Task;

struct EventType {
  enum class Id {
    DestoryEntity = 0,
    StageClear = 1,
    GameOver = 2,
    TaskIncrement = 3,
    RefreshSavingPot = 4,
    RefreshCurrency = 5,
    CurrencyIncrement = 6,
    RefreshLevelRedPacket = 7,
    RefreshLevelView = 8,
    RefreshBubbleRedPacket = 9,
  };

  // The current level's data.
  static constexpr TypedEvent<Id::DestoryEntity, LevelData*> DestoryEntity{};
  static constexpr TypedEvent<Id::StageClear> StageClear{};
  static constexpr TypedEvent<Id::GameOver> GameOver{};
  // The task whose value grew.
  static constexpr TypedEvent<Id::TaskIncrement, Task*> TaskIncrement{};
  // Red packet in the pot, gold in the pot.
  static constexpr TypedEvent<Id::RefreshSavingPot, int64_t, int64_t> RefreshSavingPot{};
  // Red-packet balance, gold balance.
  static constexpr TypedEvent<Id::RefreshCurrency, int64_t, int64_t> RefreshCurrency{};
  // New red-packet balance, new gold balance.
  static constexpr TypedEvent<Id::CurrencyIncrement, int64_t, int64_t> CurrencyIncrement{};
  static constexpr TypedEvent<Id::RefreshLevelRedPacket> RefreshLevelRedPacket{};
  // Never raised.
  static constexpr TypedEvent<Id::RefreshLevelView> RefreshLevelView{};
  // The bubble red-packet count.
  static constexpr TypedEvent<Id::RefreshBubbleRedPacket, int> RefreshBubbleRedPacket{};
};

template <>
inline constexpr bool kDeclaredEvents<EventType::Id> = true;
