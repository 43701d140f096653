/*
 * Flies pooled icons across the interface: an icon is created at the start point, may burst or
 * grow there, then moves to a target, where its arrival raises an event, plays a sound and may set
 * off a counter's particles. Start and target are converted into the plane of m_Parent when the
 * flight is requested; without that parent no icon is created. Icons in the air are listed in
 * m_InFlight. Waiting routines remember the value of m_Flights, which EndFlights raises to stop
 * them before it clears the listed icons.
 */
#include "ui/UIFloating.h"

#include <algorithm>
#include <string_view>

#include "content/AudioManager.h"
#include "core/ListPool.h"
#include "core/LoopManager.h"
#include "core/SceneObjectPool.h"
#include "engine/random/Random.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tweens.h"
#include "ui/IRewardCounters.h"
#include "ui/UIExtension.h"
#include "ui/UIManager.h"
#include "ui/UITip.h"
#include "ui/UITweens.h"

using engine::Image;
using engine::Vec2;

namespace {

// Compared exactly with the landing sprite's name; with any other name the icon still arrives and
// sounds, but no counter effect plays.
constexpr std::string_view kRedPacketSprite = "RedPacket(Clone)";
constexpr std::string_view kGoldSprite = "Gold(Clone)";
constexpr float kArrivalTilt = -15;

}  // namespace

void UIFloating::Init() {
  if (!m_Parent) m_Parent = UIManager::Instance().UITipNode();
  FloatingMin = 1;
  FloatingMax = 10;
  FloatingRangeWidth = 100;
  FloatingRangeHeight = 100;
}

Vec2 UIFloating::Internal_Local(Vec2 screen) const {
  return m_Parent ? UIExtension::ToRectanglePoint(screen, *m_Parent) : screen;
}

void UIFloating::Floating(const engine::Transform& from, const engine::Transform& to, int count,
                          std::shared_ptr<engine::Sprite> sprite) {
  // The transforms are read now: the routine gets plain points and does not touch from or to
  // again, even if they move or are destroyed during its waits.
  LoopManager::Instance().StartRoutine(
      Internal_Floating(Internal_Local(UIExtension::ToScreenPoint(from)),
                        Internal_Local(UIExtension::ToScreenPoint(to)), count, std::move(sprite)));
}

void UIFloating::Floating(engine::Vec3 from, engine::Vec3 to, int count,
                          std::shared_ptr<engine::Sprite> sprite) {
  LoopManager::Instance().StartRoutine(
      Internal_Floating(Internal_Local(UIExtension::ToScreenPoint(from)),
                        Internal_Local(UIExtension::ToScreenPoint(to)), count, std::move(sprite)));
}

void UIFloating::FixedScaleFloating(engine::Vec3 from, engine::RectTransform& target,
                                    std::shared_ptr<engine::Sprite> sprite,
                                    EventAction<> callback) {
  Image* icon = Create(Internal_Local(UIExtension::ToScreenPoint(from)), sprite);
  if (!icon) return;
  Internal_FlyTo(*icon, Internal_Local(UIExtension::ToScreenPoint(target.GetTransform())),
                 target.Size(), std::move(callback));
}

void UIFloating::ScaleFloating(engine::Vec3 from, engine::RectTransform& target,
                               std::shared_ptr<engine::Sprite> sprite, EventAction<> callback) {
  LoopManager::Instance().StartRoutine(
      Internal_ScaleFloating(Internal_Local(UIExtension::ToScreenPoint(from)),
                             Internal_Local(UIExtension::ToScreenPoint(target.GetTransform())),
                             target.Size(), std::move(sprite), std::move(callback)));
}

Image* UIFloating::Create(Vec2 origin, const std::shared_ptr<engine::Sprite>& sprite) {
  engine::RectTransform* parent = m_Parent.Get();
  Image* icon = parent ? UITip::Icon(parent->GetTransform(), sprite) : nullptr;
  if (!icon) return nullptr;
  // Listed before any tween starts, so EndFlights also finds icons that are still bursting or
  // growing.
  m_InFlight.emplace_back(icon);
  engine::Transform& t = icon->GetTransform();
  // A pooled icon may come back tilted or scaled by an earlier flight.
  t.localRotation = {};
  t.localScale = {1, 1, 1};
  UIExtension::SetLocalPoint(t, origin);
  return icon;
}

void UIFloating::Internal_FlyTo(Image& icon, Vec2 to, Vec2 size, EventAction<> callback) {
  auto* rect = icon.GetComponent<engine::RectTransform>();
  if (!rect) return;
  if (size.x > 0 && size.y > 0) {
    UITweens::SizeDelta(*rect, size, kFlySeconds);
    engine::Tweens::LocalRotate(icon.GetTransform(), {0, 0, kArrivalTilt}, kFlySeconds);
  }
  auto flight =
      UITweens::AnchorPos(*rect, UIExtension::AnchoredPositionFor(*rect, to), kFlySeconds);
  // The completion holds a reference rather than the pointer, so an icon destroyed in flight reads
  // as null and is skipped.
  const engine::Ref<Image> image(&icon);
  // Without a callback the completion fits the tween's own storage: the icons of every cut
  // fly without allocating.
  if (!callback) {
    flight.OnComplete([this, image] {
      if (Image* arrived = image.Get()) OnFloatingTo(*arrived);
    });
    return;
  }
  flight.OnComplete([this, image, callback = std::move(callback)] {
    if (Image* arrived = image.Get()) OnFloatingTo(*arrived);
    // Runs even when the icon is gone, so the caller still learns that the flight ended.
    callback.Invoke();
  });
}

engine::Routine UIFloating::Internal_Floating(Vec2 from, Vec2 to, int count,
                                              std::shared_ptr<engine::Sprite> sprite) {
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
  // not allow. With bounds 1 and 10, a count of 0 makes 1 icon and 20 makes 10.
  count = std::clamp(count, FloatingMin, std::max(FloatingMin, FloatingMax));
  auto icons = ListPool<engine::Ref<Image>>::Get();
  for (int i = 0; i < count; ++i) {
    Image* icon = Create(from, sprite);
    auto* rect = icon ? icon->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect) continue;
    const Vec2 burst{
        engine::Random::Range(from.x - FloatingRangeWidth, from.x + FloatingRangeWidth),
        engine::Random::Range(from.y - FloatingRangeHeight, from.y + FloatingRangeHeight)};
    UITweens::AnchorPos(*rect, UIExtension::AnchoredPositionFor(*rect, burst), kBurstSeconds);
    icons->emplace_back(icon);
  }
  // After EndFlights a pooled icon may already serve another flight, so a reference that still
  // resolves proves nothing; a changed m_Flights tells this routine to leave its icons alone.
  const uint64_t flight = m_Flights;
  co_await m_DelaySeconds;
  for (size_t i = 0; i < icons->size() && flight == m_Flights; ++i) {
    if (i > 0) co_await m_FloatingInterval;
    if (flight != m_Flights) break;  // ended meanwhile: the icons are back in the pool
    if (Image* icon = (*icons)[i].Get()) Internal_FlyTo(*icon, to, {}, {});
  }
  ListPool<engine::Ref<Image>>::Release(std::move(icons));
}

engine::Routine UIFloating::Internal_ScaleFloating(Vec2 from, Vec2 to, Vec2 size,
                                                   std::shared_ptr<engine::Sprite> sprite,
                                                   EventAction<> callback) {
  Image* icon = Create(from, sprite);
  if (!icon) co_return;
  const engine::Ref<Image> held(icon);
  const uint64_t flight = m_Flights;
  icon->GetTransform().localScale = {0, 0, 0};
  engine::Tweens::Scale(icon->GetTransform(), 1.0f, kBurstSeconds);
  co_await m_DelaySeconds;
  co_await m_DelaySeconds;
  // The icon has no flight tween yet that could carry the callback, so it is run here.
  if (flight != m_Flights) {
    callback.Invoke();  // landed with the others
    co_return;
  }
  if (Image* still = held.Get()) Internal_FlyTo(*still, to, size, std::move(callback));
}

void UIFloating::EndFlights() {
  // Raised before anything lands, so routines still waiting give up when they resume.
  ++m_Flights;
  // The landing icons move to the spare list's storage and the in-flight list takes the one
  // the spare list had, so neither grows again at the next flights (an end inside this one's
  // landings finds no spare storage and simply makes its own).
  std::vector<engine::Ref<Image>> flying = std::move(m_SpareFlights);
  flying.clear();
  // m_InFlight is emptied before the loop because each arrival erases from it through
  // OnFloatingTo; looping over it directly would invalidate the iteration.
  flying.swap(m_InFlight);
  for (const engine::Ref<Image>& icon : flying) {
    Image* image = icon.Get();
    if (!image || !image->Owner().ActiveSelf()) continue;
    // A flying icon's move completes: it arrives, and its callback runs.
    engine::Tweens::Kill(engine::Ref<engine::Object>(image->GetComponent<engine::RectTransform>()),
                         true);
    // Drops the scale and rotation tweens where they stand, so they cannot go on changing an icon
    // that is back in the pool.
    engine::Tweens::Kill(engine::Ref<engine::Object>(&image->GetTransform()), false);
    // An arrival has already released its icon; one that was still bursting or growing has no
    // completion to do so and is released here.
    if (image->Owner().ActiveSelf()) SceneObjectPool::Instance().Release(&image->Owner());
  }
  flying.clear();
  m_SpareFlights = std::move(flying);
}

void UIFloating::OnFloatingTo(Image& image) {
  std::erase_if(m_InFlight, [&image](const engine::Ref<Image>& icon) {
    return icon.Get() == &image || !icon.Get();
  });
  // Raised before the release, so listeners still see the icon in place with its sprite.
  onFloatEnd.Raise(image);
  const std::string_view sprite = image.sprite ? std::string_view(image.sprite->Name()) : "";
  SceneObjectPool::Instance().Release(&image.Owner());
  AudioManager::Instance().PlayAudio(ArriveAudio);
  // A missing panel, or one that does not implement IRewardCounters, gives null, and the icon
  // lands without a particle effect.
  const auto* counters =
      dynamic_cast<IRewardCounters*>(UIManager::Instance().GetScript(CounterPanel));
  if (!counters) return;
  engine::RectTransform* counter = sprite == kRedPacketSprite ? counters->RedPacketRect()
                                   : sprite == kGoldSprite    ? counters->GoldRect()
                                                              : nullptr;
  if (!counter) return;
  if (auto* effect = counter->Owner().GetComponentInChildren<engine::ParticleSystem>())
    effect->Play();
}
