#pragma once
// The newcomer page: seven day tabs (a day opens on each local calendar day since the account
// was made; later days stay locked), the selected day's tasks as pooled rows, the newcomer
// progress out of 100 that claimed tasks fill, the one-time newcomer gift the backend grants,
// and the player's counters with buttons to the withdraw screen. Day locks and the first
// selection are worked out once per run; each open redraws the counters and the progress.
//
// Template ("Prefabs/UIPrefabs/RawnessPage"): CustomPanel's fields, "m_UISlider", "m_GoldRect",
// "m_IsGetFlag", "m_DefaultRewardButton", "m_ProgressLabel", "m_TaskParent",
// "m_HebdomadToggles" (seven TaskToggles, day 1 first), "m_RedPacketLabel", "m_GoldLabel",
// "m_WithdrawButton" (buttons).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "net/NetProtocol.h"
#include "screens/newcomer/TaskItem.h"
#include "screens/newcomer/TaskToggle.h"
#include "ui/CustomPanel.h"
#include "ui/UISlider.h"

class RawnessPage : public CustomPanel {
 public:
  using Protocol = NetProtocol::Protocol;
  using Reply = NetProtocol::S2CMessage<NetProtocol::S2C_NEWCOMER_PACKAGE>;

  static constexpr const char* Prompt_Gift = "新手礼包";
  static constexpr const char* TaskAD = "转盘视频";  // the claim's video position
  static constexpr float kCountSeconds = 1;

  static const engine::json::FieldList<RawnessPage>& Fields();

  void AddListener() override;
  void OnOpen() override;

  void RefreshHebdomad();
  void OnSelected(TaskToggle* tab, bool isOn);
  void RefreshTask(int32_t day);
  void RefreshProgress();
  void RefreshCurrency(int64_t redpacket, int64_t gold);
  void CurrencyIncrement(int64_t redPacket, int64_t gold);
  void OnTaskIncrement(Task* task);
  void OnTaskGoto(TaskItem& row);
  void OnTaskGet(TaskItem& row);
  void OnReceive(Protocol protocol, Reply data);

  TaskToggle* Tab(size_t index) const;
  const std::vector<engine::Ref<TaskItem>>& TaskList() const { return m_TaskList; }
  engine::Button* DefaultRewardButton() const { return m_DefaultRewardButton.Get(); }
  engine::RectTransform* IsGetFlag() const { return m_IsGetFlag.Get(); }

 protected:
  void OnInit() override;

 private:
  TaskItem* GetItem(Task& task);
  void Internal_KillTweens();

  engine::Ref<UISlider> m_UISlider;
  engine::Ref<engine::RectTransform> m_GoldRect;
  engine::Ref<engine::RectTransform> m_IsGetFlag;
  engine::Ref<engine::Button> m_DefaultRewardButton;
  engine::Ref<engine::Text> m_ProgressLabel;
  engine::Ref<engine::RectTransform> m_TaskParent;
  std::vector<engine::Ref<TaskToggle>> m_HebdomadToggles;
  engine::Ref<engine::Text> m_RedPacketLabel;
  engine::Ref<engine::Text> m_GoldLabel;
  std::vector<engine::Ref<engine::Button>> m_WithdrawButton;
  engine::Ref<TaskToggle> m_CurrentSelected;
  std::shared_ptr<engine::Sprite> m_GoldSprite;
  std::vector<engine::Ref<TaskItem>> m_TaskList;
  engine::Tween m_RedPacketTween;
  engine::Tween m_GoldTween;
};
