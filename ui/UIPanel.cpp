/*
 * Runs a panel's life from first load to each open and close. The manager raises its events, which
 * reach the private Init, Open and Close here; these call the virtual hooks in a fixed order and
 * then the callbacks. Requests to close, from a button or from Close(), go to the manager first,
 * so that its open list stays in step with what is shown.
 */
#include "ui/UIPanel.h"

#include "core/TypeName.h"
#include "engine/json/FieldList.h"
#include "engine/log/Log.h"
#include "engine/templates/ComponentRegistry.h"
#include "engine/templates/TemplateRefs.h"
#include "ui/UIManager.h"

const engine::json::FieldList<UIPanel>& UIPanel::Fields() {
  static const auto fields = engine::json::FieldList<UIPanel>()
                                 .Add("m_Canvas", &UIPanel::m_Canvas)
                                 .Add("m_CanvasGroup", &UIPanel::m_CanvasGroup)
                                 .Add("m_CloseButtonList", &UIPanel::m_CloseButtonList);
  return fields;
}

int UIPanel::Layer() const {
  return m_Canvas ? m_Canvas->sortingOrder : 0;
}

UIPanel& UIPanel::SetLayer(int layer) {
  if (engine::Canvas* canvas = m_Canvas.Get()) canvas->sortingOrder = layer;
  return *this;
}

void UIPanel::ShowGroup() {
  if (engine::CanvasGroup* group = m_CanvasGroup.Get()) {
    group->alpha = 1;
    group->interactable = true;
    group->blocksRaycasts = true;
  }
}

// Alpha alone would leave an invisible panel that still catches input, so all three are switched
// together.
void UIPanel::HideGroup() {
  if (engine::CanvasGroup* group = m_CanvasGroup.Get()) {
    group->alpha = 0;
    group->interactable = false;
    group->blocksRaycasts = false;
  }
}

void UIPanel::OpenTween() {
  ShowGroup();
}

void UIPanel::CloseTween() {
  HideGroup();
  SetLayer(0);
}

void UIPanel::EditorInit() {
  if (!m_Canvas) m_Canvas = Owner().GetComponentInChildren<engine::Canvas>(true);
  if (!m_CanvasGroup) m_CanvasGroup = Owner().GetComponentInChildren<engine::CanvasGroup>(true);
  if (engine::Canvas* canvas = m_Canvas.Get()) canvas->overrideSorting = true;
}

void UIPanel::SetListener(MulticastEvent<>& init, MulticastEvent<UIPanelAction>& open,
                          MulticastEvent<UIPanelAction>& close) {
  init.Add(EventAction<>(this, &UIPanel::Init));
  open.Add(EventAction<UIPanelAction>(this, &UIPanel::Open));
  // Close is overloaded. The cast picks the one that runs the sequence; the other would call back
  // into the manager.
  close.Add(EventAction<UIPanelAction>(
      this, static_cast<void (UIPanel::*)(UIPanelAction)>(&UIPanel::Close)));
}

void UIPanel::Init() {
  const engine::ComponentRegistry::Entry* entry = engine::ComponentRegistry::FindFor(*this);
  // Must equal the name the manager loaded the panel under, because closing looks the panel up by
  // it. It is set before the buttons are wired, as their handlers copy it.
  m_Type = entry ? entry->name : DemangledName(typeid(*this));
  if (!m_Canvas || !m_CanvasGroup) {
    engine::Log::Warning(
        "UIPanel: {} lacks its canvas or canvas group; taking them from its objects", m_Type);
    EditorInit();
  }
  HideGroup();
  for (const engine::Ref<engine::Button>& button : m_CloseButtonList)
    if (engine::Button* b = button.Get())
      b->onClick.AddListener([type = m_Type] { UIManager::Instance().ClosePanel(type); });
  OnInit();
  AddListener();
}

void UIPanel::Open(UIPanelAction callback) {
  // An empty callback leaves an onOpen assigned beforehand in place, and that one runs.
  if (callback) onOpen = callback;
  OpenTween();
  OpenAudio();
  OpenEffect();
  OnOpen();
  // Taken out first: the callback may open this panel again with a callback of its own.
  const UIPanelAction run = std::move(onOpen);
  // A moved-from callback need not be empty, so it is cleared explicitly.
  onOpen = {};
  if (run) run(*this);
}

void UIPanel::Close(UIPanelAction callback) {
  // A callback given for one close stays: closing again without one runs it again.
  if (callback) onClose = callback;
  CloseTween();
  CloseAudio();
  CloseEffect();
  OnClose();
  // A copy runs: close handlers often open the panel again and set a new onClose.
  const UIPanelAction run = onClose;
  if (run) run(*this);
}

void UIPanel::Close() {
  UIManager::Instance().ClosePanel(m_Type);
}
