/*
 * Binds the panel's template fields and makes both of its buttons do the same thing, which is to
 * close it.
 */
#include "screens/rewards/VictoryPanel.h"

#include "engine/json/FieldList.h"
#include "engine/templates/TemplateRefs.h"

const engine::json::FieldList<VictoryPanel>& VictoryPanel::Fields() {
  using P = VictoryPanel;
  static const auto fields = engine::json::FieldList<P>()
                                 .Inherit(CustomPanel::Fields())
                                 .Add("m_MoneyLabel", &P::m_MoneyLabel)
                                 .Add("m_GoldLabel", &P::m_GoldLabel)
                                 .Add("m_ExitGameButton", &P::m_ExitGameButton)
                                 .Add("m_ReplayButton", &P::m_ReplayButton);
  return fields;
}

void VictoryPanel::AddListener() {
  // A button missing from the template is skipped, so the other one still works. Replay starts
  // nothing itself; a caller that needs it must add its own listener.
  for (engine::Button* button : {m_ExitGameButton.Get(), m_ReplayButton.Get()})
    if (button) button->onClick.AddListener(EventAction<>(this, [this] { Close(); }));
}
