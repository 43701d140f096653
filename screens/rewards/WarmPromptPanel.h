#pragma once
// A titled message box with a confirm button, filled from the text table by name. Confirm
// runs the caller's handler, which closes the prompt when it should.
//
// Template ("Prefabs/UIPrefabs/WarmPromptPanel"): ADPanelBase's fields, "m_TitileLabel",
// "m_ContentLabel", "m_ConfirmButton".
#include <string_view>

#include "core/EventAction.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "screens/rewards/ADPanelBase.h"

class WarmPromptPanel : public ADPanelBase {
 public:
  using EnterAction = EventAction<WarmPromptPanel&>;

  static const engine::json::FieldList<WarmPromptPanel>& Fields();

  // Opens the prompt named `name` in "Configs/TextConfig" on Layer_Panel_3. onClose replaces
  // any earlier one (none clears it). A name the table lacks is logged and opens nothing.
  static WarmPromptPanel* Command(std::string_view name, EnterAction onEnter = {},
                                  UIPanelAction onClose = {});
  WarmPromptPanel& BindData(std::string_view title, std::string_view content, EnterAction onEnter);
  engine::Button* ConfirmButton() const { return m_ConfirmButton.Get(); }

  void AddListener() override;
  void OpenTween() override { CustomOpenTween(TweenType::Scale); }
  void CloseTween() override { CustomCloseTween(TweenType::Scale); }
  void OnOpen() override { ShowImageAD(); }
  void OnClose() override { HideImageAD(); }

 private:
  engine::Ref<engine::Text> m_TitileLabel;
  engine::Ref<engine::Text> m_ContentLabel;
  engine::Ref<engine::Button> m_ConfirmButton;
  EnterAction m_OnEnter;
};
