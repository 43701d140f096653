/*
 * Shows a message box whose texts come from a configuration row. Command finds the row, opens the
 * panel, and lets BindData fill the labels and store the confirm handler, which the button's
 * listener runs later. Whoever calls Command must be ready for a null result.
 */
#include "screens/rewards/WarmPromptPanel.h"

#include <utility>

#include "data/ConfigManager.h"
#include "data/ConstValue.h"
#include "data/TextConfig.h"
#include "engine/json/FieldList.h"
#include "engine/log/Log.h"
#include "engine/templates/TemplateRefs.h"
#include "ui/UIExtension.h"
#include "ui/UILayer.h"
#include "ui/UIManager.h"

const engine::json::FieldList<WarmPromptPanel>& WarmPromptPanel::Fields() {
  using P = WarmPromptPanel;
  static const auto fields = engine::json::FieldList<P>()
                                 .Inherit(ADPanelBase::Fields())
                                 .Add("m_TitileLabel", &P::m_TitileLabel)
                                 .Add("m_ContentLabel", &P::m_ContentLabel)
                                 .Add("m_ConfirmButton", &P::m_ConfirmButton);
  return fields;
}

WarmPromptPanel* WarmPromptPanel::Command(std::string_view name, EnterAction onEnter,
                                          UIPanelAction onClose) {
  // The row is looked up before the panel is opened, so an unknown name never leaves an empty box
  // on screen.
  const TextConfig* row = ConfigManager<TextConfig>::Instance().GetConfig(
      ConstValue::Path_Config_TextConfig, [name](const TextConfig& c) { return c.Name == name; });
  if (!row) {
    engine::Log::Error("WarmPromptPanel: no prompt named \"{}\" in {}; nothing shown", name,
                       ConstValue::Path_Config_TextConfig);
    return nullptr;
  }
  auto* panel = UIManager::Instance().OpenPanel<WarmPromptPanel>(UILayer::Layer_Panel_3);
  if (!panel) return nullptr;
  panel->BindData(row->Title, row->Content, std::move(onEnter));
  // Assigned even when the caller gave none, so a handler from an earlier prompt cannot run for
  // this one.
  panel->onClose = std::move(onClose);
  return panel;
}

WarmPromptPanel& WarmPromptPanel::BindData(std::string_view title, std::string_view content,
                                           EnterAction onEnter) {
  if (engine::Text* label = m_TitileLabel.Get()) label->text = title;
  if (engine::Text* label = m_ContentLabel.Get()) label->text = content;
  // Replaces the handler of the previous prompt, if there was one.
  m_OnEnter = std::move(onEnter);
  return *this;
}

void WarmPromptPanel::AddListener() {
  // The listener reads m_OnEnter at the moment of the click, so a later BindData changes what the
  // button does without a new listener. Nothing here closes the panel; that is left to the
  // handler.
  if (engine::Button* confirm = m_ConfirmButton.Get())
    UIExtension::AddListener(*confirm, EventAction<>(this, [this] { m_OnEnter(*this); }));
}
