#pragma once
// A result panel with two closing buttons. Nothing in the level cycle opens it; it is kept
// for the screens that may (its labels are left as the template has them).
//
// Template ("Prefabs/UIPrefabs/VictoryPanel"): CustomPanel's fields, "m_MoneyLabel",
// "m_GoldLabel", "m_ExitGameButton", "m_ReplayButton".
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/CustomPanel.h"

class VictoryPanel : public CustomPanel {
 public:
  static const engine::json::FieldList<VictoryPanel>& Fields();

  void AddListener() override;
  void OpenTween() override { CustomOpenTween(TweenType::ScaleY); }
  void CloseTween() override { CustomCloseTween(TweenType::ScaleY); }

 private:
  engine::Ref<engine::Text> m_MoneyLabel;
  engine::Ref<engine::Text> m_GoldLabel;
  engine::Ref<engine::Button> m_ExitGameButton;
  engine::Ref<engine::Button> m_ReplayButton;
};
