#pragma once
// The saving pot: what the backend has put aside for the player in both currencies (raw
// 1/10000-yuan amounts), taken out once a day. The backend decides the payout; a take counts
// for the day whatever it answers, and each close plays a full-screen ad.
//
// Template ("Prefabs/UIPrefabs/SavingPotPanel"): CustomPanel's fields, "m_RedPacketLabel",
// "m_GoldLabel", "m_GetButton", "m_AfterButton" (shown once taken today; does nothing).
#include <cstdint>
#include <memory>

#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "net/NetProtocol.h"
#include "ui/CustomPanel.h"

class SavingPotPanel : public CustomPanel {
 public:
  using Protocol = NetProtocol::Protocol;
  using Reply = NetProtocol::S2CMessage<NetProtocol::S2C_SAVING_POT>;

  static constexpr const char* Tip_Taken = "今天已经提取过啦，请明天再来叭！";
  static constexpr const char* Tip_Success = "提取成功！";
  static constexpr const char* Tip_Failed = "提取失败！";

  static const engine::json::FieldList<SavingPotPanel>& Fields();

  void AddListener() override;
  void OnOpen() override;
  void OnClose() override;
  void OpenTween() override { CustomOpenTween(TweenType::ScaleY); }
  void CloseTween() override { CustomCloseTween(TweenType::ScaleY); }

  void RefreshView();
  void RefreshData(int64_t redpacket, int64_t gold);
  void GetSavingPot();
  void AfterGetSavingPot() {}
  void OnReceive(Protocol protocol, Reply data);

  engine::Button* GetButton() const { return m_GetButton.Get(); }
  engine::Button* AfterButton() const { return m_AfterButton.Get(); }

 protected:
  void OnInit() override;

 private:
  void Internal_FloatGain(int64_t gain, const engine::Text* from, engine::RectTransform* to,
                          const std::shared_ptr<engine::Sprite>& sprite);

  engine::Ref<engine::Text> m_RedPacketLabel;
  engine::Ref<engine::Text> m_GoldLabel;
  engine::Ref<engine::Button> m_GetButton;
  engine::Ref<engine::Button> m_AfterButton;
  std::shared_ptr<engine::Sprite> m_GoldSprite;
  std::shared_ptr<engine::Sprite> m_RedPacketSprite;
  engine::Ref<engine::RectTransform> m_GoldRect;
  engine::Ref<engine::RectTransform> m_RedPacketRect;
};
