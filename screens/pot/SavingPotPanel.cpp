/*
 * Shows the two pot amounts and runs one take from button press to wallet update. The press sends
 * a request, and OnReceive handles the answer: it marks the pot as taken, shows the result, floats
 * icons to the main menu's counters, applies the new totals and saves. The flag IsGetSavingPot in
 * the player data decides which of the two buttons is visible and whether a press sends anything.
 * The labels are filled from ConstValue at opening and again by the RefreshSavingPot event.
 */
#include "screens/pot/SavingPotPanel.h"

#include <algorithm>
#include <string>

#include "content/AtlasManager.h"
#include "core/EventCenter.h"
#include "core/EventType.h"
#include "data/ConstValue.h"
#include "data/DataManager.h"
#include "data/Wallet.h"
#include "engine/json/FieldList.h"
#include "engine/templates/TemplateRefs.h"
#include "net/MessageManager.h"
#include "net/NetManager.h"
#include "net/SDKManager.h"
#include "screens/menu/MainMenuPage.h"
#include "ui/UIExtension.h"
#include "ui/UIFloating.h"
#include "ui/UIManager.h"
#include "ui/UITip.h"

const engine::json::FieldList<SavingPotPanel>& SavingPotPanel::Fields() {
  using P = SavingPotPanel;
  // Built once, on the first call. The strings are the field names the template uses, so renaming
  // one means changing the template too.
  static const auto fields = engine::json::FieldList<P>()
                                 .Inherit(CustomPanel::Fields())
                                 .Add("m_RedPacketLabel", &P::m_RedPacketLabel)
                                 .Add("m_GoldLabel", &P::m_GoldLabel)
                                 .Add("m_GetButton", &P::m_GetButton)
                                 .Add("m_AfterButton", &P::m_AfterButton);
  return fields;
}

void SavingPotPanel::OnInit() {
  AtlasManager& atlas = AtlasManager::Instance();
  m_GoldSprite = atlas.LoadSprite(GlobalEnum::AtlasType::CommonAtlas, "Gold");
  m_RedPacketSprite = atlas.LoadSprite(GlobalEnum::AtlasType::CommonAtlas, "RedPacket");
  // The counters belong to another page. Without that page both refs stay empty, and
  // Internal_FloatGain then skips the flight while the take itself still works.
  if (auto* menu = UIManager::Instance().GetScript<MainMenuPage>()) {
    m_GoldRect = menu->GoldRect();
    m_RedPacketRect = menu->RedPacketRect();
  }
  RefreshView();
}

void SavingPotPanel::AddListener() {
  if (engine::Button* button = m_GetButton.Get())
    UIExtension::AddListener(*button, EventAction<>(this, &SavingPotPanel::GetSavingPot));
  if (engine::Button* button = m_AfterButton.Get())
    UIExtension::AddListener(*button, EventAction<>(this, &SavingPotPanel::AfterGetSavingPot));
  // The event carries red packets first and gold second, the parameter order of RefreshData; both
  // are int64_t, so a swap would still compile.
  EventCenter::Instance().RegisterEvent(
      EventType::RefreshSavingPot,
      EventAction<int64_t, int64_t>(this, &SavingPotPanel::RefreshData));
  NetManager::Instance().AddListener<Reply>(Protocol::SAVING_POT,
                                            {this, &SavingPotPanel::OnReceive});
}

void SavingPotPanel::OnOpen() {
  RefreshData(ConstValue::SavingPot_RedPacket, ConstValue::SavingPot_Gold);
}

void SavingPotPanel::OnClose() {
  SDKManager::Instance().PlayScreenAD();
}

void SavingPotPanel::RefreshData(int64_t redpacket, int64_t gold) {
  if (engine::Text* label = m_RedPacketLabel.Get()) label->text = std::to_string(redpacket);
  if (engine::Text* label = m_GoldLabel.Get()) label->text = std::to_string(gold);
}

void SavingPotPanel::RefreshView() {
  // Exactly one of the two buttons is active: the get button before the take, the other one after
  // it.
  const bool taken = DataManager::Instance().PlayerData().IsGetSavingPot;
  if (engine::Button* button = m_GetButton.Get()) button->Owner().SetActive(!taken);
  if (engine::Button* button = m_AfterButton.Get()) button->Owner().SetActive(taken);
}

void SavingPotPanel::GetSavingPot() {
  // Checked again at the press, since the flag may have changed after the buttons were last
  // refreshed.
  if (DataManager::Instance().PlayerData().IsGetSavingPot) {
    UITip::Tip(Tip_Taken);
    return;
  }
  // Only asks. The flag, the totals and the buttons change when the reply arrives in OnReceive.
  MessageManager::Instance().C2S_SAVING_POT();
}

void SavingPotPanel::OnReceive(Protocol, Reply data) {
  const NetProtocol::S2C_SAVING_POT& d = data.data;
  // Set before RefreshView and SaveData below, which show and store it.
  DataManager::Instance().PlayerData().IsGetSavingPot = true;
  UITip::Tip(d.returnMoneyStatus ? Tip_Success : Tip_Failed);
  if (d.returnMoneyStatus) SDKManager::Instance().MobClickAgent("Cunqianguan");
  // An older reply than the newest applied changes no total (it would count backwards).
  if (!Wallet::IsStale(NetManager::Instance().ReplyOrder())) {
    // The gain is the reply's total less the total held so far, so both flights are worked out
    // before Wallet::Apply takes the reply. With 500 held and 800 in the reply, the gain is 300;
    // after applying, the difference would be gone.
    Internal_FloatGain(d.goldIngot - ConstValue::Gold, m_GoldLabel.Get(), m_GoldRect.Get(),
                       m_GoldSprite);
    Internal_FloatGain(d.redPacket - ConstValue::RedPacket, m_RedPacketLabel.Get(),
                       m_RedPacketRect.Get(), m_RedPacketSprite);
    Wallet::Apply({d.redPacket, d.goldIngot, d.savePotRed, d.savePotGold},
                  NetManager::Instance().ReplyOrder(), Wallet::Counters::Refresh);
  }
  // Outside the stale check: an outdated reply still swaps the buttons and is saved as a take.
  RefreshView();
  DataManager::Instance().SaveData();
}

void SavingPotPanel::Internal_FloatGain(int64_t gain, const engine::Text* from,
                                        engine::RectTransform* to,
                                        const std::shared_ptr<engine::Sprite>& sprite) {
  // A total that stayed equal or fell starts no flight, nor does a missing label or counter.
  if (gain <= 0 || !from || !to) return;
  // The minimum is taken in 64 bits before the cast, so a gain of 3 billion, too large for an int,
  // is first cut to FloatingMax.
  const int count = static_cast<int>(std::min<int64_t>(gain, UIFloating::Instance().FloatingMax));
  UIFloating::Instance().Floating(from->GetTransform(), to->GetTransform(), count, sprite);
}
