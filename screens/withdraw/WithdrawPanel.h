#pragma once
// The withdraw screen: both balances in yuan and the grid of options. Four options (indices 0,
// 1, 2 and 6 of m_Toggles) ask the backend, which decides and answers with the new balances;
// every other option only names the condition it waits for. The client never checks a balance
// or a count for the four: the backend's answer is the truth.
//
// A reply whose returnMoneyStatus is false (held for review, not paid) still brings the
// balances, but is shown as under review: no "paid" prompt, no attribution or ad-event report.
//
// Template ("Prefabs/UIPrefabs/WithdrawPanel"): CustomPanel's fields, "m_Toggles" (the
// options), "m_WithdrawButton", "m_WithdrawRecordButton", "m_GoldLabel", "m_RedPacketLabel".
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "net/NetProtocol.h"
#include "screens/withdraw/WithdrawToggle.h"
#include "ui/CustomPanel.h"

class WithdrawPanel : public CustomPanel {
 public:
  using Protocol = NetProtocol::Protocol;
  using CountReply = NetProtocol::S2CMessage<NetProtocol::S2C_RETURN_MONEY_DATA>;
  using WithdrawReply = NetProtocol::S2CMessage<NetProtocol::S2C_RETURN_MONEY>;

  static constexpr const char* Tip_NoSelection = "您还没有选着提现金额哦！";
  static constexpr const char* Tip_LowBalance = "余额不足，无法提现";
  static constexpr const char* Tip_UnderReview = "提现审核中";
  static constexpr const char* Prompt_Paid = "提现到账";

  static const engine::json::FieldList<WithdrawPanel>& Fields();

  void AddListener() override;
  void OnOpen() override;

  void RefreshCurrency(int64_t redpacket, int64_t gold);
  void OnReceiveWithdrawCount(Protocol protocol, CountReply data);
  void OnReceiveWithdraw(Protocol protocol, WithdrawReply data);
  void OnSelected(WithdrawToggle* toggle, bool isOn);
  bool IsActive(const WithdrawToggle* toggle) const;
  void Withdraw();
  void WithDrawTip(const WithdrawToggle& toggle);
  void RedPacketTip(const WithdrawToggle& toggle);
  void GoldTip(const WithdrawToggle& toggle);
  void WithdrawRecord();

  // The condition tip of an option that cannot be withdrawn, given that the balance covers it
  // (level: the current level's number).
  static std::string RedPacketCondition(float money, int32_t level);
  static std::string GoldCondition(float money);

  WithdrawToggle* CurrentSelected() const { return m_CurrentSelected.Get(); }
  WithdrawToggle* Toggle(size_t index) const;
  size_t ToggleCount() const { return m_Toggles.size(); }

 protected:
  void OnInit() override;

 private:
  // An option's money in the balance's units; true when the balance is short of it.
  static bool Internal_Short(float money, int64_t balance);
  void Internal_ConfirmPaid(float money);
  void Internal_ApplyBalances(const NetProtocol::S2C_RETURN_MONEY& d);

  std::vector<engine::Ref<WithdrawToggle>> m_Toggles;
  engine::Ref<engine::Button> m_WithdrawButton;
  engine::Ref<engine::Button> m_WithdrawRecordButton;
  engine::Ref<engine::Text> m_GoldLabel;
  engine::Ref<engine::Text> m_RedPacketLabel;
  engine::Ref<WithdrawToggle> m_CurrentSelected;
};
