#pragma once
// The list of the player's past withdrawals, as the backend last reported them (in the order
// received, newest first), one pooled row each. Each opening asks again; the rows of the last
// list go back to the pool first, so a reply that cannot be read leaves an empty list.
//
// Template ("Prefabs/UIPrefabs/WithdrawRecordPanel"): CustomPanel's fields, "m_ItemParent"
// (holds the rows), "m_EmptyLabel" (shown while there is no row; optional).
// Row template ("Prefabs/UIPrefabs/WithdrawRecordItem"): a WithdrawRecordItem on the root with
// "m_WayLabel" (not written), "m_MoneyLabel", "m_TimeLabel", "m_InfoLabel".
#include <string>
#include <vector>

#include "engine/ui/Text.h"
#include "net/NetProtocol.h"
#include "ui/CustomPanel.h"
#include "ui/UIItem.h"

class WithdrawRecordItem : public UIItem {
 public:
  using Record = NetProtocol::S2C_WITHDRAW_DEPOSIT_MESSAGE;

  static const engine::json::FieldList<WithdrawRecordItem>& Fields();

  void BindData(const Record& data);
  void Refresh();
  // "yyyy-MM-dd    HH:mm:ss" of a local time, on the 24-hour clock (without a marker, a 12-hour
  // time reads an evening withdrawal as a morning one).
  static std::string FormatTime(int64_t createTime);

  Record m_Data;

 private:
  engine::Ref<engine::Text> m_WayLabel;
  engine::Ref<engine::Text> m_MoneyLabel;
  engine::Ref<engine::Text> m_TimeLabel;
  engine::Ref<engine::Text> m_InfoLabel;
};

class WithdrawRecordPanel : public CustomPanel {
 public:
  using Protocol = NetProtocol::Protocol;
  using Reply = NetProtocol::S2CMessage<std::vector<NetProtocol::S2C_WITHDRAW_DEPOSIT_MESSAGE>>;

  static const engine::json::FieldList<WithdrawRecordPanel>& Fields();

  void AddListener() override;
  void OnOpen() override;
  void OnReceive(Protocol protocol, Reply data);
  void Clear();
  WithdrawRecordItem* GetItem(const WithdrawRecordItem::Record& data);

  const std::vector<engine::Ref<WithdrawRecordItem>>& Items() const { return m_ItemList; }

 protected:
  void OnInit() override {}

 private:
  void Internal_ShowEmpty();

  engine::Ref<engine::RectTransform> m_ItemParent;
  engine::Ref<engine::Text> m_EmptyLabel;
  std::vector<engine::Ref<WithdrawRecordItem>> m_ItemList;
};
