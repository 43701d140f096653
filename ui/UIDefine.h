#pragma once
// Template paths shared by the interface, and the two enumerations panels agree on.
struct UIDefine {
  // A panel's template is this folder followed by the panel's class name.
  static constexpr const char* UIPath = "Prefabs/UIPrefabs/";
  static constexpr const char* UIAwardItemPath = "Prefabs/UIPrefabs/AwardItem";
  static constexpr const char* Path_UI_Icon = "Prefabs/UIPrefabs/UITips/Icon";
  static constexpr const char* Path_UI_TaskItem = "Prefabs/UIPrefabs/TaskItem";
  static constexpr const char* Path_UI_WithdrawRecordItem = "Prefabs/UIPrefabs/WithdrawRecordItem";

  enum class UIActiveMode { None = 0, Fade = 1 };

  // Targets of a config-driven jump button (the task table's GotoType column).
  enum class GotoType { Goto_MainMenu = 0, Goto_PlayVideo = 1, Goto_TurntablePanel = 2 };
};
