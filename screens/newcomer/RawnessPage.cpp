#include "screens/newcomer/RawnessPage.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>

#include "content/AtlasManager.h"
#include "core/CommonExtensions.h"
#include "core/EventCenter.h"
#include "core/EventType.h"
#include "core/TimeUtils.h"
#include "core/Utils.h"
#include "data/ConstValue.h"
#include "data/DataManager.h"
#include "data/Wallet.h"
#include "engine/json/FieldList.h"
#include "engine/log/Log.h"
#include "engine/templates/TemplateRefs.h"
#include "net/MessageManager.h"
#include "net/NetManager.h"
#include "net/SDKManager.h"
#include "rewards/ads/ADEventManager.h"
#include "rewards/ads/ADManager.h"
#include "rewards/tasks/TaskManager.h"
#include "screens/newcomer/RawnessDataManager.h"
#include "screens/newcomer/TaskRewardPanel.h"
#include "screens/rewards/WarmPromptPanel.h"
#include "ui/UIDefine.h"
#include "ui/UIExtension.h"
#include "ui/UIFloating.h"
#include "ui/UILayer.h"
#include "ui/UIManager.h"

const engine::json::FieldList<RawnessPage>& RawnessPage::Fields() {
  using P = RawnessPage;
  static const auto fields = engine::json::FieldList<P>()
                                 .Inherit(CustomPanel::Fields())
                                 .Add("m_UISlider", &P::m_UISlider)
                                 .Add("m_GoldRect", &P::m_GoldRect)
                                 .Add("m_IsGetFlag", &P::m_IsGetFlag)
                                 .Add("m_DefaultRewardButton", &P::m_DefaultRewardButton)
                                 .Add("m_ProgressLabel", &P::m_ProgressLabel)
                                 .Add("m_TaskParent", &P::m_TaskParent)
                                 .Add("m_HebdomadToggles", &P::m_HebdomadToggles)
                                 .Add("m_RedPacketLabel", &P::m_RedPacketLabel)
                                 .Add("m_GoldLabel", &P::m_GoldLabel)
                                 .Add("m_WithdrawButton", &P::m_WithdrawButton);
  return fields;
}

TaskToggle* RawnessPage::Tab(size_t index) const {
  return index < m_HebdomadToggles.size() ? m_HebdomadToggles[index].Get() : nullptr;
}

void RawnessPage::OnInit() {
  m_GoldSprite = AtlasManager::Instance().LoadSprite(GlobalEnum::AtlasType::CommonAtlas, "Gold");
  m_CurrentSelected = Tab(0);
  if (TaskToggle* first = m_CurrentSelected.Get()) {
    first->SetSelected(true);
    if (engine::Toggle* toggle = first->Toggle()) toggle->SetIsOnWithoutNotify(true);
  }
  RefreshTask(1);
  RefreshProgress();
  RefreshHebdomad();
  RefreshCurrency(ConstValue::RedPacket, ConstValue::Gold);
  if (engine::RectTransform* flag = m_IsGetFlag.Get())
    flag->Owner().SetActive(ConstValue::IsGetRawnessReward);
  EventCenter& events = EventCenter::Instance();
  events.RegisterEvent(EventType::TaskIncrement,
                       EventAction<Task*>(this, &RawnessPage::OnTaskIncrement));
  events.RegisterEvent(EventType::CurrencyIncrement,
                       EventAction<int64_t, int64_t>(this, &RawnessPage::CurrencyIncrement));
}

void RawnessPage::AddListener() {
  for (const engine::Ref<TaskToggle>& ref : m_HebdomadToggles) {
    TaskToggle* tab = ref.Get();
    if (engine::Toggle* toggle = tab ? tab->Toggle() : nullptr)
      UIExtension::AddListener(
          *toggle, EventAction<bool>(this, [this, tab](bool on) { OnSelected(tab, on); }));
  }
  for (const engine::Ref<engine::Button>& ref : m_WithdrawButton)
    if (engine::Button* button = ref.Get())
      UIExtension::AddListener(*button, EventAction<>([] {
        UIManager::Instance().OpenPanel("WithdrawPanel", UILayer::Layer_Panel_2);
      }));
  NetManager::Instance().AddListener<Reply>(Protocol::NEWCOMER_PACKAGE,
                                            {this, &RawnessPage::OnReceive});
  if (engine::Button* button = m_DefaultRewardButton.Get())
    UIExtension::AddListener(
        *button, EventAction<>([] { MessageManager::Instance().C2S_NEWCOMER_PACKAGE(); }));
}

void RawnessPage::OnOpen() {
  RefreshCurrency(ConstValue::RedPacket, ConstValue::Gold);
  RefreshProgress();
  SDKManager::Instance().MobClickAgent("Xinshoulibao1");
}

void RawnessPage::RefreshHebdomad() {
  const int days =
      RawnessDataManager::DaysSinceCreation(ConstValue::CreateTime, TimeUtils::NowMilliseconds());
  engine::Log::Info("创建时间：{} 经过{}天", ConstValue::CreateTime, days);
  for (size_t index = m_HebdomadToggles.size(); index-- > 0;)
    if (static_cast<int>(index) > days)
      if (TaskToggle* tab = Tab(index)) tab->SetLock(true);
}

void RawnessPage::OnSelected(TaskToggle* tab, bool isOn) {
  if (!isOn || !tab) return;
  if (TaskToggle* previous = m_CurrentSelected.Get()) previous->SetSelected(false);
  m_CurrentSelected = tab;
  tab->SetSelected(true);
  RefreshTask(tab->m_Index);
}

void RawnessPage::RefreshTask(int32_t day) {
  while (!m_TaskList.empty()) {
    if (TaskItem* row = m_TaskList.back().Get()) Utils::Pool_Release(this, &row->Owner());
    m_TaskList.pop_back();
  }
  std::unique_ptr<std::vector<Task*>> tasks =
      TaskManager::Instance().GetTasks([day](const Task& t) {
        const TaskConfig* config = t.Config();
        return config && config->Day == day;
      });
  for (Task* task : *tasks) GetItem(*task);
  ListPool<Task*>::Release(std::move(tasks));
}

TaskItem* RawnessPage::GetItem(Task& task) {
  auto* row = Utils::Pool_Get<TaskItem>(this, UIDefine::Path_UI_TaskItem,
                                        m_TaskParent ? &m_TaskParent->GetTransform() : nullptr);
  if (!row) return nullptr;  // the pool has logged why
  row->GetTransform().SetAsLastSibling();
  m_TaskList.emplace_back(row);
  row->Init();
  row->BindData(task);
  row->onGet = TaskItem::RowAction(this, &RawnessPage::OnTaskGet);
  row->onGoto = TaskItem::RowAction(this, &RawnessPage::OnTaskGoto);
  return row;
}

void RawnessPage::OnTaskIncrement(Task* task) {
  for (const engine::Ref<TaskItem>& ref : m_TaskList)
    if (TaskItem* row = ref.Get(); row && row->TaskData() == task) row->Refresh();
}

void RawnessPage::OnTaskGoto(TaskItem& row) {
  const TaskConfig* config = row.TaskData() ? row.TaskData()->Config() : nullptr;
  if (config) Goto(static_cast<UIDefine::GotoType>(config->GotoType));
}

void RawnessPage::OnTaskGet(TaskItem& row) {
  Task* task = row.TaskData();
  const TaskConfig* config = task ? task->Config() : nullptr;
  // Only a finished task shows its claim button; a stale tap on a row claims nothing twice.
  if (!config || task->TaskState() != TaskState::Finished) return;
  ADManager& ads = ADManager::Instance();
  ads.PlayStimulateAD(ads.GetADPosition(TaskAD), {});
  ADEventManager::Instance().OnTaskRewardCollected();
  if (auto* panel = UIManager::Instance().OpenPanel<TaskRewardPanel>(UILayer::Layer_Panel_3)) {
    panel->ShowReward(static_cast<float>(config->Reward));
    panel->onClose = UIPanelAction(this, [this](UIPanel&) { RefreshProgress(); });
  }
  task->Get();
  row.Refresh();
  RawnessDataManager::Instance().IncreaseValue(config->Reward);
}

void RawnessPage::RefreshProgress() {
  const int32_t value = RawnessDataManager::Instance().CurrentProgress();
  if (engine::Text* label = m_ProgressLabel.Get()) label->text = fmt::format("{}/100", value);
  if (UISlider* bar = m_UISlider.Get()) bar->SetValue(static_cast<float>(value) / 100.0f);
}

void RawnessPage::OnReceive(Protocol, Reply data) {
  const NetProtocol::S2C_NEWCOMER_PACKAGE& d = data.data;
  ConstValue::IsGetRawnessReward = d.returnMoneyStatus;
  WarmPromptPanel::Command(
      Prompt_Gift, WarmPromptPanel::EnterAction([](WarmPromptPanel& prompt) { prompt.Close(); }));
  if (engine::RectTransform* flag = m_IsGetFlag.Get())
    flag->Owner().SetActive(ConstValue::IsGetRawnessReward);
  if (Wallet::Apply({d.redPacket, d.goldIngot, {}, {}}, NetManager::Instance().ReplyOrder(),
                    Wallet::Counters::Increment)) {
    engine::Button* gift = m_DefaultRewardButton.Get();
    if (gift && m_GoldRect) {
      const int count =
          static_cast<int>(std::min<int64_t>(d.goldIngot, UIFloating::Instance().FloatingMax));
      UIFloating::Instance().Floating(gift->GetTransform(), m_GoldRect->GetTransform(), count,
                                      m_GoldSprite);
    }
  }
  DataManager::Instance().SaveData();
}

void RawnessPage::Internal_KillTweens() {
  m_RedPacketTween.Kill(false);
  m_GoldTween.Kill(false);
}

void RawnessPage::RefreshCurrency(int64_t redpacket, int64_t gold) {
  Internal_KillTweens();
  if (engine::Text* label = m_RedPacketLabel.Get()) label->text = std::to_string(redpacket);
  if (engine::Text* label = m_GoldLabel.Get()) label->text = std::to_string(gold);
}

void RawnessPage::CurrencyIncrement(int64_t redPacket, int64_t gold) {
  Internal_KillTweens();
  m_RedPacketTween = CommonExtensions::DoFloat(m_RedPacketLabel.Get(), redPacket, kCountSeconds);
  m_GoldTween = CommonExtensions::DoFloat(m_GoldLabel.Get(), gold, kCountSeconds);
}
