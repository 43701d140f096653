#pragma once
// The game's events on the event bus; the comment gives the arguments of each raise.
enum class EventType {
  DestoryEntity = 0,           // LevelData: the current level's data
  StageClear = 1,              // none
  GameOver = 2,                // none
  TaskIncrement = 3,           // Task: the task whose value grew
  RefreshSavingPot = 4,        // int64_t red packet in the pot, int64_t gold in the pot
  RefreshCurrency = 5,         // int64_t red-packet balance, int64_t gold balance
  CurrencyIncrement = 6,       // int64_t new red-packet balance, int64_t new gold balance
  RefreshLevelRedPacket = 7,   // none
  RefreshLevelView = 8,        // never raised
  RefreshBubbleRedPacket = 9,  // int bubble red-packet count
};
