#pragma once
// Base of every panel: a scene object loaded once from its template and then only shown and
// hidden, through its canvas group (alpha, input) and its canvas's sort order (its layer).
// The manager never deactivates or destroys it.
//
// Open runs, in this order: OpenTween, OpenAudio, OpenEffect, OnOpen, then the open callback
// (which is cleared). Close mirrors it: CloseTween, CloseAudio, CloseEffect, OnClose, then
// onClose (which stays until replaced). Init runs once, on first load: hide, wire the close
// buttons, OnInit, AddListener.
//
// Template fields (derived panels Inherit them): "m_Canvas", "m_CanvasGroup",
// "m_CloseButtonList".
#include <string>
#include <vector>

#include "core/EventAction.h"
#include "core/MulticastEvent.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "ui/UIBase.h"

namespace engine::json {
template <class>
class FieldList;
}

class UIPanel;
using UIPanelAction = EventAction<UIPanel&>;

class UIPanel : public UIBase {
 public:
  // The callback of the current open; cleared once it has run.
  UIPanelAction onOpen;
  // Runs at the end of every close; kept until replaced.
  UIPanelAction onClose;

  static const engine::json::FieldList<UIPanel>& Fields();

  int Layer() const;
  // The panel's class name, the key the manager caches it under (set by Init).
  const std::string& Type() const { return m_Type; }
  engine::Canvas* Canvas() const { return m_Canvas.Get(); }
  engine::CanvasGroup* CanvasGroup() const { return m_CanvasGroup.Get(); }

  // Appends this panel's Init, Open and Close to the manager's slots for it.
  void SetListener(MulticastEvent<>& init, MulticastEvent<UIPanelAction>& open,
                   MulticastEvent<UIPanelAction>& close);
  // Closes this panel through the manager.
  void Close();

  virtual void AddListener() {}
  virtual void OnOpen() {}
  virtual void OnClose() {}
  virtual void OpenTween();
  virtual void CloseTween();
  virtual void OpenAudio() {}
  virtual void CloseAudio() {}
  virtual void OpenEffect() {}
  virtual void CloseEffect() {}
  virtual UIPanel& SetLayer(int layer);

  // Fills a missing canvas or canvas group from the panel's own objects and turns the
  // canvas's own sorting on (templates normally carry both).
  void EditorInit() override;

 protected:
  void OnInit() override {}
  // Shown and taking input, or hidden and letting input through.
  void ShowGroup();
  void HideGroup();

  engine::Ref<engine::Canvas> m_Canvas;
  engine::Ref<engine::CanvasGroup> m_CanvasGroup;
  std::vector<engine::Ref<engine::Button>> m_CloseButtonList;

 private:
  void Init();
  void Open(UIPanelAction callback);
  void Close(UIPanelAction callback);

  std::string m_Type;
};
