#pragma once
// Base of every panel and list item: its own rectangle, looked up once and cached, and the
// hooks the UI manager calls. OnUpdate / OnLateUpdate run once per frame for open panels only.
#include "core/EditorInitBase.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransform.h"

class UIBase : public EditorInitBase {
 public:
  // The scene object is active in the hierarchy.
  bool Active() const { return Owner().ActiveInHierarchy(); }
  // The component's own rectangle; null when its object has none.
  engine::RectTransform* RectTransform();

  virtual void OnUpdate() {}
  virtual void OnLateUpdate() {}

 protected:
  virtual void OnInit() = 0;

  engine::Ref<engine::RectTransform> m_Rect;
};
