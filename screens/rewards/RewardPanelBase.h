#pragma once
// What the reward panels share: the amounts shown, and the claim that flies red-packet and
// gold icons from the labels to the main menu's counters and counts the counters up to the
// totals the backend last gave (already applied when the panel opened). A claim plays once
// per ShowReward.
//
// Template fields: ADPanelBase's, "m_RedPacketLabel", "m_GoldLabel".
#include <cstdint>
#include <memory>

#include "engine/render/Sprite.h"
#include "engine/ui/Text.h"
#include "screens/rewards/ADPanelBase.h"

class RewardPanelBase : public ADPanelBase {
 public:
  static const engine::json::FieldList<RewardPanelBase>& Fields();

  virtual RewardPanelBase& ShowReward(int64_t redpacket, int64_t gold);
  virtual RewardPanelBase& ShowReward(float value);
  virtual void GetReward();

  int64_t RedPacket() const { return m_RedPacket; }
  int64_t Gold() const { return m_Gold; }
  bool IsGet() const { return m_IsGet; }

  void OpenTween() override { CustomOpenTween(TweenType::ScaleY); }
  void CloseTween() override { CustomCloseTween(TweenType::ScaleY); }

 protected:
  void OnInit() override;

  engine::Ref<engine::Text> m_RedPacketLabel;
  engine::Ref<engine::Text> m_GoldLabel;
  int64_t m_RedPacket = 0;
  int64_t m_Gold = 0;
  bool m_IsGet = false;
  engine::Ref<engine::RectTransform> m_RedPacketRect;
  engine::Ref<engine::RectTransform> m_GoldRect;
  std::shared_ptr<engine::Sprite> m_RedPacketSprite;
  std::shared_ptr<engine::Sprite> m_GoldSprite;

 private:
  // The main menu's counters; looked up again when the menu was not loaded at first.
  void Internal_FindTargets();
  static void Internal_Fly(engine::Text* from, engine::RectTransform* to, int64_t amount,
                           const std::shared_ptr<engine::Sprite>& sprite);
};
