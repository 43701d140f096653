#pragma once
// The red-packet envelope that slides in from the top and offers to open it with a rewarded
// video. The red-packet manager shows every offer in it, one at a time; which slide it uses
// (and when its close button shows) is the offer's tween type, one tween object per type,
// made on first use and kept. Closing it while the game is paused sets the game running.
//
// Template ("Prefabs/UIPrefabs/RedPacketPanel"): CustomPanel's fields, "m_TweenRect" (the
// envelope), "m_TitleLabel", "m_OpenButton" (its image flies to the level red-packet button
// when the envelope is put aside), "m_Effect", "m_BackCanvas", "m_RayCaster".
#include <map>
#include <memory>
#include <string_view>

#include "core/EventAction.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "rewards/IRewardPanels.h"
#include "ui/CustomPanel.h"
#include "ui/IPanelTweenable.h"
#include "ui/IRedPacketPanel.h"
#include "ui/RedPacketPanelTween.h"

class RedPacketPanel : public CustomPanel, public IRedPacketPanel, public IRedPacketPopup {
 public:
  static const engine::json::FieldList<RedPacketPanel>& Fields();

  // IRedPacketPanel
  engine::CanvasGroup* CanvasGroup() const override { return UIPanel::CanvasGroup(); }
  engine::GraphicRaycaster* RayCaster() const override { return m_RayCaster.Get(); }
  engine::Button* CloseButton() const override;
  engine::ParticleSystem* Effect() const override { return m_Effect.Get(); }
  engine::RectTransform* TweenRect() const override { return m_TweenRect.Get(); }
  engine::RectTransform* ParentRect() const override {
    return Owner().GetComponent<engine::RectTransform>();
  }
  // The effect draws at layer + 1 and the second canvas at layer + 2, above the envelope.
  UIPanel& SetLayer(int layer) override;

  // IRedPacketPopup
  RedPacketPanel& CancelTween() override;
  RedPacketPanel& ChangeTween(RedPacketTweenType tweenType) override;
  RedPacketPanel& SetTitle(std::string_view title) override;
  RedPacketPanel& SetClickCallback(EventAction<IRedPacketPopup&> onClick) override;
  bool IsClick() const override { return m_IsClick; }
  void ClearClick() override { m_IsClick = false; }
  UIPanel& Panel() override { return *this; }

  engine::Image* Image() const;
  engine::Button* OpenButton() const { return m_OpenButton.Get(); }

  void OpenTween() override;
  void CloseTween() override;
  void OnOpen() override;
  void OnClose() override;

 protected:
  void OnInit() override;

 private:
  void OnRedPacketOpen();

  engine::Ref<engine::RectTransform> m_TweenRect;
  engine::Ref<engine::Text> m_TitleLabel;
  engine::Ref<engine::Button> m_OpenButton;
  engine::Ref<engine::ParticleSystem> m_Effect;
  engine::Ref<engine::Canvas> m_BackCanvas;
  engine::Ref<engine::GraphicRaycaster> m_RayCaster;
  bool m_IsClick = false;
  IPanelTweenable<IRedPacketPanel>* m_CurrentTween = nullptr;
  std::map<RedPacketTweenType, std::unique_ptr<IPanelTweenable<IRedPacketPanel>>> m_TweenMap;
  EventAction<IRedPacketPopup&> m_ClickCallback;
};
