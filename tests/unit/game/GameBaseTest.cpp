// A game's listeners on the bus end with the game.
#include <gtest/gtest.h>

#include "core/EventCenter.h"
#include "core/EventType.h"
#include "game/GameBase.h"
#include "game/GameContextBase.h"

TEST(GameBase, ADestroyedGameNoLongerListensForTheEndOfALevel) {
  EventCenter& events = EventCenter::Instance();
  GameContextBase context;
  {
    LevelGame game;
    game.Init(context);
    EXPECT_EQ(events.EventCount(EventType::StageClear), 1);
    EXPECT_EQ(events.EventCount(EventType::GameOver), 1);
  }
  EXPECT_EQ(events.EventCount(EventType::StageClear), 0);
  EXPECT_EQ(events.EventCount(EventType::GameOver), 0);
  events.TriggerEvent(EventType::GameOver);  // under ASan, a call into the freed game
}
