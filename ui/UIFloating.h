#pragma once
// Reward icons that burst out where a reward was earned and fly one after another to the
// main menu's red-packet or gold counter; each arrival plays the coin sound, and a red-packet
// or gold icon makes its counter sparkle. Icons come from the scene-object pool and go back on
// arrival. Positions are world positions (a transform's, or given), seen by the UI camera and
// taken into the parent rectangle's plane; icons move by their position in that plane.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/EventAction.h"
#include "core/MulticastEvent.h"
#include "core/Singletion.h"
#include "engine/render/Sprite.h"
#include "engine/routine/Routine.h"
#include "engine/routine/Wait.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

class UIFloating : public Singletion<UIFloating> {
 public:
  static constexpr const char* ArriveAudio = "获得金币，元宝";
  // The panel whose counters red-packet and gold icons land on (an IRewardCounters).
  static constexpr const char* CounterPanel = "MainMenuPage";
  static constexpr float kBurstSeconds = 0.3f;
  static constexpr float kFlySeconds = 0.8f;

  // Raised with each icon as it arrives.
  MulticastEvent<engine::Image&> onFloatEnd;

  int FloatingMin = 1;
  int FloatingMax = 10;
  int FloatingRangeWidth = 100;   // horizontal burst radius, parent units
  int FloatingRangeHeight = 100;  // vertical burst radius

  // count (clamped to FloatingMin..FloatingMax) icons burst around from, wait, then fly to
  // `to` 0.06 s apart.
  void Floating(const engine::Transform& from, const engine::Transform& to, int count,
                std::shared_ptr<engine::Sprite> sprite);
  void Floating(engine::Vec3 from, engine::Vec3 to, int count,
                std::shared_ptr<engine::Sprite> sprite);
  // One icon flies from `from` to target, growing to its size and tilting by −15°; callback
  // runs on arrival.
  void FixedScaleFloating(engine::Vec3 from, engine::RectTransform& target,
                          std::shared_ptr<engine::Sprite> sprite, EventAction<> callback);
  // As FixedScaleFloating, after popping in and a pause.
  void ScaleFloating(engine::Vec3 from, engine::RectTransform& target,
                     std::shared_ptr<engine::Sprite> sprite, EventAction<> callback);

  // Every icon in the air lands at once (arrival callbacks run; icons still bursting go back to
  // the pool): a panel opening over the counters must not have icons drawn across it.
  void EndFlights();

  engine::RectTransform* Parent() const { return m_Parent.Get(); }
  void SetParent(engine::RectTransform* parent) { m_Parent = parent; }

 protected:
  void Init() override;

 private:
  engine::Vec2 Internal_Local(engine::Vec2 screen) const;
  engine::Image* Create(engine::Vec2 origin, const std::shared_ptr<engine::Sprite>& sprite);
  void OnFloatingTo(engine::Image& image);
  void Internal_FlyTo(engine::Image& icon, engine::Vec2 to, engine::Vec2 size,
                      EventAction<> callback);
  engine::Routine Internal_Floating(engine::Vec2 from, engine::Vec2 to, int count,
                                    std::shared_ptr<engine::Sprite> sprite);
  engine::Routine Internal_ScaleFloating(engine::Vec2 from, engine::Vec2 to, engine::Vec2 size,
                                         std::shared_ptr<engine::Sprite> sprite,
                                         EventAction<> callback);

  engine::Ref<engine::RectTransform> m_Parent;
  std::vector<engine::Ref<engine::Image>> m_InFlight;      // icons taken and not yet landed
  std::vector<engine::Ref<engine::Image>> m_SpareFlights;  // empty: storage for the next end
  uint64_t m_Flights = 0;  // changes when flights are ended: routines of earlier ones stop
  engine::Wait::SecondsAwaiter m_DelaySeconds = engine::Wait::Seconds(0.4);
  engine::Wait::SecondsAwaiter m_FloatingInterval = engine::Wait::Seconds(0.06);
};
