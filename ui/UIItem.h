#pragma once
// Base of list rows inside panels (task rows, withdraw records). Rows are not managed by the
// UI manager: their owners take them from the scene-object pool and give them back.
#include "ui/UIBase.h"

class UIItem : public UIBase {
 public:
  void EditorInit() override {}

 protected:
  void OnInit() override {}
};
