#pragma once
// A plain result pop-up the main menu shows at the end of a level while the red-packet offers
// (RedPacketPanel) and the defeat panel (DefeatedPanel) are not in the tree: an offer with an
// open button and an optional close button, or a defeat result with the level's red packets
// and gold. No video, no backend grant: it only ends the level's result flow.
//
// Template ("Prefabs/UIPrefabs/InterimResultPanel"): CustomPanel's fields, "m_TitleLabel",
// "m_MessageLabel", "m_Picture" (the envelope of an offer; a put-aside one flies from it),
// "m_Rewards" (the row a defeat shows instead), "m_RedPacketLabel", "m_GoldLabel",
// "m_OpenButton", "m_OpenLabel", "m_CloseButton".
#include <cstdint>
#include <string_view>

#include "core/EventAction.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/CustomPanel.h"

class InterimResultPanel : public CustomPanel {
 public:
  static const engine::json::FieldList<InterimResultPanel>& Fields();

  // An offer: the open button ends it with true, the close button (absent when not
  // closable) with false, each after closing the panel. Clears onClose, so the callback of an
  // earlier defeat does not run for it.
  void ShowOffer(std::string_view title, bool closable, EventAction<bool> onEnd);
  // A defeat: both buttons close the panel (its onClose follows). Only the first tap of a
  // showing counts.
  void ShowReward(int64_t redPacket, int64_t gold);
  engine::Image* Picture() const { return m_Picture.Get(); }
  engine::Button* OpenButton() const { return m_OpenButton.Get(); }
  engine::Button* CloseButton() const { return m_CloseButton.Get(); }

  void AddListener() override;
  void OpenTween() override { CustomOpenTween(TweenType::ScaleY); }
  void CloseTween() override { CustomCloseTween(TweenType::ScaleY); }

 private:
  void Internal_Show(std::string_view title, std::string_view message, std::string_view open,
                     bool offer, bool closable);
  void Internal_End(bool pressed);

  engine::Ref<engine::Text> m_TitleLabel;
  engine::Ref<engine::Text> m_MessageLabel;
  engine::Ref<engine::Image> m_Picture;
  engine::Ref<engine::RectTransform> m_Rewards;
  engine::Ref<engine::Text> m_RedPacketLabel;
  engine::Ref<engine::Text> m_GoldLabel;
  engine::Ref<engine::Button> m_OpenButton;
  engine::Ref<engine::Text> m_OpenLabel;
  engine::Ref<engine::Button> m_CloseButton;
  EventAction<bool> m_OnEnd;  // the offer's end, empty for a defeat
  bool m_Showing = false;     // shown and not ended yet
};
