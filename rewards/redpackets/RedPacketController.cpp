/*
 * Turns taps on the red packets into offers and applies what each offer reports back. Init binds
 * the click handlers. The bubble, fixed and level handlers refuse a tap while an offer is pending,
 * pause a running level and then trigger the offer with a callback from Internal_UntilOfferEnds.
 * That callback clears the pending flag before the red packet's own closing handler runs. An offer
 * that ends as opened restarts the fixed countdown or takes one from the level count; a bubble has
 * no closing handler and is hidden at the tap.
 */
#include "rewards/redpackets/RedPacketController.h"

#include "core/EventCenter.h"
#include "core/EventType.h"
#include "data/ConstValue.h"
#include "engine/json/FieldList.h"
#include "engine/templates/ComponentRegistry.h"
#include "engine/templates/TemplateRefs.h"
#include "game/GameManager.h"
#include "game/LevelManager.h"
#include "rewards/redpackets/RedPacketManagerExtension.h"

const engine::json::FieldList<RedPacketController>& RedPacketController::Fields() {
  using C = RedPacketController;
  static const auto fields = engine::json::FieldList<C>()
                                 .Add("m_BubbleRedPackets", &C::m_BubbleRedPackets)
                                 .Add("m_FixedRedPacket", &C::m_FixedRedPacket)
                                 .Add("m_ClickRedPacket", &C::m_ClickRedPacket)
                                 .Add("m_LevelRedPacket", &C::m_LevelRedPacket);
  return fields;
}

void RedPacketController::RegisterComponents() {
  using engine::ComponentRegistry;
  ComponentRegistry::Register<BubbleRedPacket>("BubbleRedPacket");
  ComponentRegistry::Register<FixedRedPacket>("FixedRedPacket");
  ComponentRegistry::Register<ClickRedPacket>("ClickRedPacket");
  ComponentRegistry::Register<LevelRedPacket>("LevelRedPacket");
  ComponentRegistry::Register<RedPacketController>("RedPacketController");
}

void RedPacketController::Init() {
  for (const engine::Ref<BubbleRedPacket>& ref : m_BubbleRedPackets) {
    BubbleRedPacket* bubble = ref.Get();
    if (!bubble) continue;
    // Init returns the concrete red packet, so its onClick can be set on the result.
    bubble->Init().onClick =
        EventAction<BubbleRedPacket&>(this, &RedPacketController::OnBubbleRedPacketClick);
    // A count of 0 or less hides the bubbles from the start; later counts arrive as the argument
    // of RefreshBubbleRedPacket.
    if (ConstValue::BubbleRedPacketCount <= 0) bubble->Hide();
  }
  if (FixedRedPacket* fixed = m_FixedRedPacket.Get())
    fixed->Init().onClick =
        EventAction<FixedRedPacket&>(this, &RedPacketController::OnFixedRedPacketClick);
  if (ClickRedPacket* click = m_ClickRedPacket.Get())
    click->Init().onClick =
        EventAction<ClickRedPacket&>(this, &RedPacketController::OnClickRedPacketClick);
  if (LevelRedPacket* level = m_LevelRedPacket.Get())
    level->Init().onClick =
        EventAction<LevelRedPacket&>(this, &RedPacketController::OnLevelRedPacketClick);
  EventCenter::Instance().RegisterEvent(
      EventType::RefreshBubbleRedPacket,
      EventAction<int>(this, &RedPacketController::RefreshBubbleRedPacket));
}

void RedPacketController::OnUpdate() {
  for (const engine::Ref<BubbleRedPacket>& bubble : m_BubbleRedPackets)
    if (BubbleRedPacket* b = bubble.Get()) b->OnUpdate();
  if (FixedRedPacket* fixed = m_FixedRedPacket.Get()) fixed->OnUpdate();
  if (ClickRedPacket* click = m_ClickRedPacket.Get()) click->OnUpdate();
  if (LevelRedPacket* level = m_LevelRedPacket.Get()) level->OnUpdate();
}

// Only a count of 0 hides them; a bubble tapped earlier still comes back on its timer.
void RedPacketController::RefreshBubbleRedPacket(int count) {
  if (count > 0) return;
  for (const engine::Ref<BubbleRedPacket>& bubble : m_BubbleRedPackets)
    if (BubbleRedPacket* b = bubble.Get()) b->Hide();
}

// A tap while the red packet's offer is still queued or sliding in offers nothing more. The
// pause comes first: an offer that cannot be shown ends (and resumes the level) at once.
void RedPacketController::OnBubbleRedPacketClick(BubbleRedPacket& redpacket) {
  if (redpacket.OfferPending()) return;
  redpacket.Hide();
  Internal_PauseRunningGame();
  RedPacketManagerExtension::TriggerBubbleRedPacket(RedPacketManager::Instance(),
                                                    Internal_UntilOfferEnds(redpacket));
}

void RedPacketController::OnFixedRedPacketClick(FixedRedPacket& redpacket) {
  // The countdown is restarted here only once the offer has ended, so it is OfferPending that
  // stops a second tap in between.
  if (!redpacket.CanGet() || redpacket.OfferPending()) return;
  Internal_PauseRunningGame();
  RedPacketManagerExtension::TriggerOtherRedPacket(
      RedPacketManager::Instance(), AD_Fixed, Title_Fixed,
      Internal_UntilOfferEnds(
          redpacket, EventAction<bool>(this, &RedPacketController::OnFixedRedPacketClosed)));
}

// Opened: a new countdown at once, before the video has ended. Closed: still available.
void RedPacketController::OnFixedRedPacketClosed(bool isGet) {
  // An offer closed unopened passes false and leaves the countdown alone.
  if (FixedRedPacket* fixed = m_FixedRedPacket.Get(); fixed && isGet) fixed->ResetTime();
}

void RedPacketController::OnLevelRedPacketClick(LevelRedPacket& redpacket) {
  // The tap only checks the count. One is taken off when the offer ends as opened, so closing the
  // pop-up unopened costs nothing.
  if (LevelManager::Instance().CurrentLevel().m_RedPacketCount <= 0 || redpacket.OfferPending())
    return;
  Internal_PauseRunningGame();
  RedPacketManagerExtension::TriggerOtherRedPacket(
      RedPacketManager::Instance(), AD_Level, Title_Level,
      Internal_UntilOfferEnds(
          redpacket, EventAction<bool>(this, &RedPacketController::OnLevelRedPacketClosed)));
}

// Two offers queued from quick taps must not spend more red packets than were put aside.
void RedPacketController::OnLevelRedPacketClosed(bool isGet) {
  LevelData& level = LevelManager::Instance().CurrentLevel();
  // The level and its count are read again at closing time. If the count went from 1 to 0 while
  // the offer was up, an opened offer stops here instead of taking it to -1.
  if (!isGet || level.m_RedPacketCount <= 0) return;
  level.IncrementRedPacket(-1);
  // Raised after the count has changed, because LevelRedPacket rereads it in its handler to redraw
  // the label, badge and rocking.
  EventCenter::Instance().TriggerEvent(EventType::RefreshLevelRedPacket);
}

template <class T>
EventAction<bool> RedPacketController::Internal_UntilOfferEnds(T& redpacket,
                                                               EventAction<bool> then) {
  // Set while the callback is being built, which is before the trigger call it is passed to
  // begins. An offer that fails at once therefore clears the flag after it was set, and the red
  // packet stays tappable.
  redpacket.SetOfferPending(true);
  // The red packet is held by Ref and looked up when the offer ends: if it is gone, the flag is
  // skipped but `then` still runs. For a bubble, `then` is the empty default.
  return EventAction<bool>([packet = engine::Ref<T>(&redpacket), then](bool isGet) {
    if (T* p = packet.Get()) p->SetOfferPending(false);
    then.Invoke(isGet);
  });
}

void RedPacketController::Internal_PauseRunningGame() {
  GameBase* game = GameManager::Instance().CurrentGame();
  // A level in a state other than Running keeps that state, and with no current game nothing
  // happens.
  if (game && game->CurrentState() == GlobalEnum::GameState::Running)
    game->ChangeState(GlobalEnum::GameState::Pause);
}
