/*
 * Lets the player pick an amount and either asks the backend to pay it or shows a tip naming what
 * is still missing. Selection events keep m_CurrentSelected up to date, and Withdraw acts on that
 * option alone. Replies come back through the listeners set in AddListener: one fills the
 * remaining counts, the other reports the outcome, updates the balances and asks for the counts
 * again. Balances are held in units of 10000 to the yuan, while an option's money is in yuan.
 */
#include "screens/withdraw/WithdrawPanel.h"

#include <fmt/format.h>

#include "core/EventCenter.h"
#include "core/EventType.h"
#include "data/ConstValue.h"
#include "data/DataManager.h"
#include "data/Wallet.h"
#include "engine/json/FieldList.h"
#include "engine/templates/TemplateRefs.h"
#include "game/LevelManager.h"
#include "net/MessageManager.h"
#include "net/NetManager.h"
#include "net/SDKManager.h"
#include "rewards/ads/ADEventManager.h"
#include "screens/rewards/WarmPromptPanel.h"
#include "screens/withdraw/WithdrawRecordPanel.h"
#include "ui/UIExtension.h"
#include "ui/UILayer.h"
#include "ui/UIManager.h"
#include "ui/UITip.h"

namespace {

// The four options the backend pays, by their place in the grid.
constexpr size_t kGoldTwo = 0, kGoldThree = 1, kGoldFour = 2, kRedOne = 6;

// The withdrawal whose first payment the attribution channels count.
constexpr float kReportedMoney = 0.5f;

// Shows the raw amount and its worth in yuan, rounded to two decimals: 12345 gives "12345=1.23元".
std::string Yuan(int64_t amount) {
  return fmt::format("{}={:.2f}元", amount, static_cast<float>(amount) / 10000.0f);
}

}  // namespace

const engine::json::FieldList<WithdrawPanel>& WithdrawPanel::Fields() {
  using P = WithdrawPanel;
  static const auto fields = engine::json::FieldList<P>()
                                 .Inherit(CustomPanel::Fields())
                                 .Add("m_Toggles", &P::m_Toggles)
                                 .Add("m_WithdrawButton", &P::m_WithdrawButton)
                                 .Add("m_WithdrawRecordButton", &P::m_WithdrawRecordButton)
                                 .Add("m_GoldLabel", &P::m_GoldLabel)
                                 .Add("m_RedPacketLabel", &P::m_RedPacketLabel);
  return fields;
}

// Gives null both for an index past the end and for an unset entry, so callers test one thing and
// a template with fewer options still works.
WithdrawToggle* WithdrawPanel::Toggle(size_t index) const {
  return index < m_Toggles.size() ? m_Toggles[index].Get() : nullptr;
}

// Preselects the first option, so Withdraw has a target before the player touches the grid. With
// no options the selection stays null and Withdraw answers with a tip.
void WithdrawPanel::OnInit() {
  m_CurrentSelected = Toggle(0);
  if (WithdrawToggle* first = m_CurrentSelected.Get()) {
    // Set without notifying, because the look and m_CurrentSelected are set directly here rather
    // than through OnSelected.
    if (engine::Toggle* toggle = first->Toggle()) toggle->SetIsOnWithoutNotify(true);
    first->SetSelected(true);
  }
}

void WithdrawPanel::AddListener() {
  if (engine::Button* button = m_WithdrawButton.Get())
    UIExtension::AddListener(*button, EventAction<>(this, &WithdrawPanel::Withdraw));
  if (engine::Button* button = m_WithdrawRecordButton.Get())
    UIExtension::AddListener(*button, EventAction<>(this, &WithdrawPanel::WithdrawRecord));
  NetManager& net = NetManager::Instance();
  net.AddListener<CountReply>(Protocol::RETURN_MONEY_DATA,
                              {this, &WithdrawPanel::OnReceiveWithdrawCount});
  net.AddListener<WithdrawReply>(Protocol::RETURN_MONEY, {this, &WithdrawPanel::OnReceiveWithdraw});
  for (const engine::Ref<WithdrawToggle>& option : m_Toggles) {
    WithdrawToggle* toggle = option.Get();
    if (engine::Toggle* control = toggle ? toggle->Toggle() : nullptr)
      UIExtension::AddListener(
          *control, EventAction<bool>(this, [this, toggle](bool on) { OnSelected(toggle, on); }));
  }
  // Asked only now that its reply has a listener: a backend close by can answer while the
  // panel is still being set up.
  MessageManager::Instance().C2S_RETURN_MONEY_DATA();
}

void WithdrawPanel::OnOpen() {
  RefreshCurrency(ConstValue::RedPacket, ConstValue::Gold);
}

void WithdrawPanel::RefreshCurrency(int64_t redpacket, int64_t gold) {
  if (engine::Text* label = m_RedPacketLabel.Get()) label->text = Yuan(redpacket);
  if (engine::Text* label = m_GoldLabel.Get()) label->text = Yuan(gold);
}

// Writes the remaining counts onto the four payable options. The prices are fixed here, not taken
// from the reply, so the text on these options comes from these numbers and not from their
// m_Money.
void WithdrawPanel::OnReceiveWithdrawCount(Protocol, CountReply data) {
  const NetProtocol::S2C_RETURN_MONEY_DATA& d = data.data;
  if (WithdrawToggle* t = Toggle(kRedOne)) t->RefreshView(d.redOne, 0.3f);
  if (WithdrawToggle* t = Toggle(kGoldTwo)) t->RefreshView(d.goldTwo, 0.3f);
  if (WithdrawToggle* t = Toggle(kGoldThree)) t->RefreshView(d.goldThree, 0.5f);
  if (WithdrawToggle* t = Toggle(kGoldFour)) t->RefreshView(d.goldFour, 1);
}

// Handles both outcomes. Only the confirmation depends on the status; the fresh counts and the new
// balances follow in either case.
void WithdrawPanel::OnReceiveWithdraw(Protocol, WithdrawReply data) {
  const NetProtocol::S2C_RETURN_MONEY& d = data.data;
  if (d.returnMoneyStatus) {
    const WithdrawToggle* current = m_CurrentSelected.Get();
    Internal_ConfirmPaid(current ? current->Money() : 0);
  } else {
    // Held for review or not paid: nothing may claim it arrived, nor count it as paid.
    UITip::Tip(Tip_UnderReview);
  }
  MessageManager::Instance().C2S_RETURN_MONEY_DATA();
  Internal_ApplyBalances(d);
}

void WithdrawPanel::Internal_ConfirmPaid(float money) {
  ADEventManager::Instance().OnWithdrawConfirmed();
  SDKManager& sdk = SDKManager::Instance();
  // An exact float comparison works here because 0.5 has an exact binary form.
  if (money == kReportedMoney) {
    sdk.JuLiangEvent("_cust3", "", 0);
    sdk.KuaiShouEvent("_cust3");
  }
  WarmPromptPanel::Command(
      Prompt_Paid, WarmPromptPanel::EnterAction([](WarmPromptPanel& prompt) { prompt.Close(); }),
      UIPanelAction([](UIPanel&) { SDKManager::Instance().PlayScreenAD(); }));
}

// Saved at once: the withdrawal is the player's, a crash later must not forget it.
void WithdrawPanel::Internal_ApplyBalances(const NetProtocol::S2C_RETURN_MONEY& d) {
  // The reply's balances go in before the labels are redrawn from ConstValue and before the save,
  // so neither uses the figures from before the withdrawal. ReplyOrder is passed along with them.
  Wallet::Apply({d.redPacket, d.goldIngot, d.savePotRed, d.savePotGold},
                NetManager::Instance().ReplyOrder(), Wallet::Counters::Increment);
  RefreshCurrency(ConstValue::RedPacket, ConstValue::Gold);
  DataManager::Instance().SaveData();
}

void WithdrawPanel::OnSelected(WithdrawToggle* toggle, bool isOn) {
  // Events for a toggle going off are ignored; the old option loses its selected look when the new
  // one comes on.
  if (!isOn || !toggle) return;
  // Clearing the old look before setting the new one matters when both are the same option: in the
  // reverse order it would end up unselected.
  if (WithdrawToggle* current = m_CurrentSelected.Get()) current->SetSelected(false);
  m_CurrentSelected = toggle;
  toggle->SetSelected(true);
}

// Compares by identity against the four payable places. The null check comes first, since Toggle
// also returns null for a missing option and two nulls would match.
bool WithdrawPanel::IsActive(const WithdrawToggle* toggle) const {
  if (!toggle) return false;
  for (size_t index : {kRedOne, kGoldTwo, kGoldThree, kGoldFour})
    if (Toggle(index) == toggle) return true;
  return false;
}

void WithdrawPanel::Withdraw() {
  const WithdrawToggle* option = m_CurrentSelected.Get();
  if (!option) {
    UITip::Tip(Tip_NoSelection);
    return;
  }
  // Payable options go to the backend with no balance check here; the answer arrives later in
  // OnReceiveWithdraw. All others end in a tip and send nothing.
  if (IsActive(option)) {
    MessageManager::Instance().C2S_RETURN_MONEY(option->ID(),
                                                static_cast<int32_t>(option->WithdrawType()));
    return;
  }
  WithDrawTip(*option);
}

void WithdrawPanel::WithDrawTip(const WithdrawToggle& toggle) {
  if (toggle.WithdrawType() == GlobalEnum::WithdrawType::RedPacket)
    RedPacketTip(toggle);
  else
    GoldTip(toggle);
}

// Converts yuan to balance units and compares strictly, so an exact balance is enough: 10 yuan
// needs 100000, which 99999 is short of and 100000 is not.
bool WithdrawPanel::Internal_Short(float money, int64_t balance) {
  return money * 10000.0f > static_cast<float>(balance);
}

void WithdrawPanel::RedPacketTip(const WithdrawToggle& toggle) {
  if (Internal_Short(toggle.Money(), ConstValue::RedPacket)) {
    UITip::Tip(Tip_LowBalance);
    return;
  }
  // A level without a config counts as 0, which is below every gate, so an amount listed in kGates
  // then names its gate.
  const LevelConfig* level = LevelManager::Instance().CurrentLevel().Config();
  UITip::Tip(RedPacketCondition(toggle.Money(), level ? level->Level : 0));
}

void WithdrawPanel::GoldTip(const WithdrawToggle& toggle) {
  UITip::Tip(Internal_Short(toggle.Money(), ConstValue::Gold) ? std::string(Tip_LowBalance)
                                                              : GoldCondition(toggle.Money()));
}

// Each listed amount has a level gate, and a level equal to the gate has not passed it yet. For 15
// yuan, level 50 still names gate 50, while level 51 falls through to the sign-in condition.
// Amounts not in the table go straight to that last text.
std::string WithdrawPanel::RedPacketCondition(float money, int32_t level) {
  static constexpr struct {
    float money;
    int32_t level;
  } kGates[] = {{10, 30}, {15, 50}, {20, 70}, {25, 90}, {30, 100}};
  for (const auto& gate : kGates)
    if (money == gate.money && level <= gate.level)
      return fmt::format("通过第{}关，就能提现啦", gate.level);
  return "未能连续签到7天，无法提现";
}

// Matches whole yuan amounts, which floats hold exactly; any other amount gets the text about
// trying again tomorrow.
std::string WithdrawPanel::GoldCondition(float money) {
  // The ads-watched count these name is not tracked on the client, so each gate always shows.
  if (money == 2.0f) return "累计观看60次广告，即可提现";
  if (money == 5.0f) return "累计观看80次广告，即可提现";
  if (money == 10.0f) return "累计观看100次广告，即可提现";
  return "提现次数不足，明日可再提现";
}

void WithdrawPanel::WithdrawRecord() {
  UIManager::Instance().OpenPanel<WithdrawRecordPanel>(UILayer::Layer_Panel_4);
}
