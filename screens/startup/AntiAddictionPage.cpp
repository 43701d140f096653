/*
 * Fades a notice in, holds it, and fades it out before telling the caller. Show keeps the callback
 * and schedules Close; CloseTween delays the base class's closing until the fade-out ends and runs
 * the callback just before it. Both fades work on the same opacity, that of the canvas group or,
 * without one, of the image.
 */
#include "screens/startup/AntiAddictionPage.h"

#include <utility>

#include "core/Utils.h"
#include "engine/json/FieldList.h"
#include "engine/templates/TemplateRefs.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"

const engine::json::FieldList<AntiAddictionPage>& AntiAddictionPage::Fields() {
  static const auto fields = engine::json::FieldList<AntiAddictionPage>()
                                 .Inherit(UIPanel::Fields())
                                 .Add("m_Image", &AntiAddictionPage::m_Image);
  return fields;
}

void AntiAddictionPage::Show(EventAction<> onFaded) {
  m_Callback = std::move(onFaded);
  // The fade runs from the current opacity, so it has to be set to 0 first.
  Internal_SetAlpha(0);
  Internal_Fade(1);
  // Counted from Show, not from the end of the fade-in: 1 second fading in, 2 seconds fully
  // visible, then 1 second fading out, so the callback comes after about 4 seconds.
  Utils::Delay(this, kCloseAfterSeconds, EventAction<>(this, [this] { Close(); }));
}

void AntiAddictionPage::CloseTween() {
  Internal_Fade(0).OnComplete([this] {
    // Taken first: the loading page it opens must not see it again on a later close.
    std::exchange(m_Callback, {}).Invoke();
    UIPanel::CloseTween();
  });
}

void AntiAddictionPage::Internal_SetAlpha(float alpha) {
  engine::Image* image = m_Image.Get();
  if (!image) return;
  if (auto* group = image->Owner().GetComponent<engine::CanvasGroup>())
    group->alpha = alpha;
  else
    image->color.a = alpha;
}

engine::Tween AntiAddictionPage::Internal_Fade(float to) {
  engine::Image* image = m_Image.Get();
  // Without an image there is nothing to fade, but a delay of the same length still completes, so
  // CloseTween's callback and closing are not lost.
  if (!image) return engine::Tweens::Delay(kFadeSeconds);
  if (auto* group = image->Owner().GetComponent<engine::CanvasGroup>())
    return engine::Tweens::To(
        engine::Ref<engine::CanvasGroup>(group), [](engine::CanvasGroup& g) { return g.alpha; },
        [](engine::CanvasGroup& g, float a) { g.alpha = a; }, to, kFadeSeconds);
  return engine::Tweens::To(
      engine::Ref<engine::Image>(image), [](engine::Image& i) { return i.color.a; },
      [](engine::Image& i, float a) { i.color.a = a; }, to, kFadeSeconds);
}
