/*
 * Asks the backend for the withdrawal records and shows each as a row taken from a pool. OnOpen
 * clears the list and sends the request; OnReceive clears again and builds one row per record
 * through GetItem. m_ItemList holds the rows now in use, and both the return to the pool and the
 * empty label go by it, so a row must enter and leave that list together with its use on screen.
 */
#include "screens/withdraw/WithdrawRecordPanel.h"

#include <fmt/format.h>

#include <iterator>
#include <utility>

#include "core/TimeUtils.h"
#include "core/Utils.h"
#include "engine/json/FieldList.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/TemplateRefs.h"
#include "net/MessageManager.h"
#include "net/NetManager.h"
#include "ui/UIDefine.h"

const engine::json::FieldList<WithdrawRecordItem>& WithdrawRecordItem::Fields() {
  using I = WithdrawRecordItem;
  static const auto fields = engine::json::FieldList<I>()
                                 .Add("m_WayLabel", &I::m_WayLabel)
                                 .Add("m_MoneyLabel", &I::m_MoneyLabel)
                                 .Add("m_TimeLabel", &I::m_TimeLabel)
                                 .Add("m_InfoLabel", &I::m_InfoLabel);
  return fields;
}

// Keeps its own copy of the record, so Refresh can redraw the row later without the reply.
void WithdrawRecordItem::BindData(const Record& data) {
  m_Data = data;
  Refresh();
}

namespace {

// Rows are reused from the pool: writing over a label's own text keeps its storage.
template <class... A>
void Write(std::string& text, fmt::format_string<A...> format, A&&... args) {
  // Clearing leaves the string's capacity in place, and the text is then appended into it.
  text.clear();
  fmt::format_to(std::back_inserter(text), format, std::forward<A>(args)...);
}

void WriteTime(std::string& text, int64_t createTime) {
  const DateTime t = TimeUtils::ConvertTime(createTime);
  // Pads with zeros to a fixed width, so month 3 reads "03" and hour 9 reads "09".
  Write(text, "{:04}-{:02}-{:02}    {:02}:{:02}:{:02}", t.Year, t.Month, t.Day, t.Hour, t.Minute,
        t.Second);
}

}  // namespace

void WithdrawRecordItem::Refresh() {
  if (engine::Text* label = m_MoneyLabel.Get()) Write(label->text, "+{}元", m_Data.money);
  if (engine::Text* label = m_TimeLabel.Get()) WriteTime(label->text, m_Data.createTime);
  if (engine::Text* label = m_InfoLabel.Get()) label->text = m_Data.status ? "已到账" : "未到账";
}

// Shares WriteTime with the row's label, so both give the same text.
std::string WithdrawRecordItem::FormatTime(int64_t createTime) {
  std::string text;
  WriteTime(text, createTime);
  return text;
}

const engine::json::FieldList<WithdrawRecordPanel>& WithdrawRecordPanel::Fields() {
  using P = WithdrawRecordPanel;
  static const auto fields = engine::json::FieldList<P>()
                                 .Inherit(CustomPanel::Fields())
                                 .Add("m_ItemParent", &P::m_ItemParent)
                                 .Add("m_EmptyLabel", &P::m_EmptyLabel);
  return fields;
}

void WithdrawRecordPanel::AddListener() {
  NetManager::Instance().AddListener<Reply>(Protocol::WITHDRAW_DEPOSIT_MESSAGE,
                                            {this, &WithdrawRecordPanel::OnReceive});
}

void WithdrawRecordPanel::OnOpen() {
  // Rows of an earlier list would otherwise stand for the answer when none comes or it cannot
  // be read.
  Clear();
  MessageManager::Instance().C2S_WITHDRAW_DEPOSIT_MESSAGE();
}

void WithdrawRecordPanel::OnReceive(Protocol, Reply data) {
  // Cleared here as well as in OnOpen, so a second reply during one opening replaces the rows
  // instead of adding to them.
  Clear();
  for (const WithdrawRecordItem::Record& record : data.data) GetItem(record);
  Internal_ShowEmpty();
}

void WithdrawRecordPanel::Clear() {
  // Takes rows from the back until none is left. A reference whose row no longer exists is dropped
  // without a release.
  while (!m_ItemList.empty()) {
    if (WithdrawRecordItem* item = m_ItemList.back().Get())
      Utils::Pool_Release(this, &item->Owner());
    m_ItemList.pop_back();
  }
  // Shows the empty label already while the answer is awaited.
  Internal_ShowEmpty();
}

WithdrawRecordItem* WithdrawRecordPanel::GetItem(const WithdrawRecordItem::Record& data) {
  auto* item =
      Utils::Pool_Get<WithdrawRecordItem>(this, UIDefine::Path_UI_WithdrawRecordItem,
                                          m_ItemParent ? &m_ItemParent->GetTransform() : nullptr);
  if (!item) return nullptr;  // the pool has logged why
  // A pooled row may still carry an earlier record, so data and labels are both renewed before it
  // is listed.
  item->m_Data = data;
  item->Refresh();
  // A reused row can sit anywhere among its siblings; moving it last keeps the rows in the order
  // of the records.
  item->GetTransform().SetAsLastSibling();
  m_ItemList.emplace_back(item);
  return item;
}

void WithdrawRecordPanel::Internal_ShowEmpty() {
  // Goes by the rows actually made, so the label also shows when records came but no row could be
  // created.
  if (engine::Text* label = m_EmptyLabel.Get()) label->Owner().SetActive(m_ItemList.empty());
}
