#pragma once
// The small enumerations the game shares. Entity kinds are the ids of the entity table
// (EntityConfig.EntityID): 1001 the red packet, 1002..1011 the ten fruit, 1012 the bomb.
#include <cstdint>
#include <string_view>

struct GlobalEnum {
  enum class GameType : int32_t { Default = 0 };
  enum class GameState : int32_t { None = 0, Running = 1, Pause = 2 };
  enum class MainMenuState : int32_t { Spread = 0, Shrink = 1 };
  enum class TaskItemState : int32_t { UnFinished = 0, Finished = 1, Get = 2 };
  enum class AtlasType : int32_t { GameTimeAtlas = 0, CommonAtlas = 1, SpurtAtlas = 2 };
  enum class WithdrawType : int32_t { RedPacket = 1, Gold = 2 };
  enum class EntityType : int32_t {
    红包 = 1001,
    火龙果 = 1002,
    香蕉 = 1003,
    西瓜 = 1004,
    蓝莓 = 1005,
    西红柿 = 1006,
    草莓 = 1007,
    芒果 = 1008,
    土豆 = 1009,
    梨子 = 1010,
    桃子 = 1011,
    炸弹 = 1012,
  };

  // The ids the launchers and triggers test.
  static constexpr int32_t kRedPacketID = static_cast<int32_t>(EntityType::红包);
  static constexpr int32_t kFirstFruitID = static_cast<int32_t>(EntityType::火龙果);
  static constexpr int32_t kLastFruitID = static_cast<int32_t>(EntityType::桃子);
  static constexpr int32_t kBombID = static_cast<int32_t>(EntityType::炸弹);

  // Enumeration names for log lines (the state machines name their states with these).
  // Inline, so folders below the game that include this header need not link it.
  friend constexpr std::string_view EnumName(GameState state) {
    switch (state) {
      case GameState::None:
        return "None";
      case GameState::Running:
        return "Running";
      case GameState::Pause:
        return "Pause";
    }
    return "?";
  }
  // The entity table's EntityName of each kind.
  friend constexpr std::string_view EnumName(EntityType type) {
    switch (type) {
      case EntityType::红包:
        return "红包";
      case EntityType::火龙果:
        return "火龙果";
      case EntityType::香蕉:
        return "香蕉";
      case EntityType::西瓜:
        return "西瓜";
      case EntityType::蓝莓:
        return "蓝莓";
      case EntityType::西红柿:
        return "西红柿";
      case EntityType::草莓:
        return "草莓";
      case EntityType::芒果:
        return "芒果";
      case EntityType::土豆:
        return "土豆";
      case EntityType::梨子:
        return "梨子";
      case EntityType::桃子:
        return "桃子";
      case EntityType::炸弹:
        return "炸弹";
    }
    return "?";
  }
  friend constexpr std::string_view EnumName(MainMenuState state) {
    switch (state) {
      case MainMenuState::Spread:
        return "Spread";
      case MainMenuState::Shrink:
        return "Shrink";
    }
    return "?";
  }
};
