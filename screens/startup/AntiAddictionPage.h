#pragma once
// The health notice every run starts with: it fades in over a second, holds, and fades out
// by itself three seconds after it opened; its close hands over to the loading page.
//
// Template ("Prefabs/UIPrefabs/AntiAddictionPage"): UIPanel's fields, "m_Image" (the notice
// picture; a CanvasGroup on its object fades its texts with it).
#include "core/EventAction.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "ui/UIPanel.h"

class AntiAddictionPage : public UIPanel {
 public:
  static constexpr float kFadeSeconds = 1;
  static constexpr float kCloseAfterSeconds = 3;

  static const engine::json::FieldList<AntiAddictionPage>& Fields();

  // Fades the notice in and closes the page after kCloseAfterSeconds; onFaded runs once the
  // notice has faded out.
  void Show(EventAction<> onFaded);

  void CloseTween() override;

 private:
  // The notice's opacity, through its canvas group when it has one.
  void Internal_SetAlpha(float alpha);
  engine::Tween Internal_Fade(float to);

  engine::Ref<engine::Image> m_Image;
  EventAction<> m_Callback;
};
