#pragma once
// Base of components that can fill their unset references from their own children and apply
// their layout; authoring tools call these, the game never does at run time.
#include "engine/scene/Component.h"

class EditorInitBase : public engine::Component {
 public:
  virtual void EditorInit() = 0;
  virtual void EditorUpdate() {}
};
