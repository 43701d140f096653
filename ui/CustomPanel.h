#pragma once
// The panel base most panels derive from: four open and close animations of its content box
// (_TweenRect) and the jump of config-driven buttons (Goto). At most one panel animation runs
// at a time; starting an open or a close first completes the running one (its end values
// and completion apply). An opening panel takes input from its first frame; a closing one
// stays visible on its layer and blocks input until its animation ends, then hides with
// layer 0. Every tween uses the library's default ease.
//
// Template fields: UIPanel's, "_TweenRect".
#include "core/EventAction.h"
#include "engine/tween/Tween.h"
#include "ui/UIDefine.h"
#include "ui/UIPanel.h"

class CustomPanel : public UIPanel {
 public:
  enum class TweenType {
    None = 0,    // at once
    Scale = 1,   // _TweenRect scale 0 → 1 on all axes, and back
    ScaleY = 2,  // vertical scale 0 → 1, and back
    FadeY = 3,   // height 0 → the panel's height (width set to the panel's), and back
  };

  // The rewarded-video jump (Goto_PlayVideo). It is installed by the code that owns the ad
  // manager: look up the position of "常驻红包视频", play the rewarded video there, and on its
  // completion ask for the risk token and send C2S_OTHER_RED ("Marketing",
  // "Marketing_android_20211029", token, ad id as a 64-bit integer). Unset: logged, nothing.
  static inline EventAction<> GotoPlayVideo;

  static const engine::json::FieldList<CustomPanel>& Fields();

  // Seconds each animation takes.
  virtual float PanelDuration() const { return 0.2f; }
  virtual void CustomOpenTween(TweenType tweenType);
  virtual void CustomCloseTween(TweenType tweenType);
  // Stops the running panel animation; complete: its end values and completion apply first.
  virtual void CancelPanelTween(bool complete);
  virtual void Goto(UIDefine::GotoType type);

  void OpenTween() override { CustomOpenTween(TweenType::None); }
  void CloseTween() override { CustomCloseTween(TweenType::None); }
  void OnClose() override {}

 protected:
  engine::Ref<engine::RectTransform> _TweenRect;
  engine::Tween _PanelTween;

 private:
  engine::Tween Internal_OpenTween(TweenType tweenType, engine::RectTransform& box);
  engine::Tween Internal_CloseTween(TweenType tweenType, engine::RectTransform& box);
  void Internal_Hidden();
};
