#pragma once
// The first-play guide's hand: shown over a fruit for a moment to show where to swipe.
#include "core/Singletion.h"
#include "engine/math/Math.h"
#include "engine/scene/Object.h"
#include "engine/ui/RectTransform.h"

class GuideManager : public Singletion<GuideManager> {
 public:
  static constexpr const char* Path_GuideTouch = "Prefabs/Guides/Guide_Touch";

  // Moves the hand over the world point and shows it for 0.6 s (a new Show restarts that).
  void Show(engine::Vec3 worldPos);
  void Tick() {}

  engine::RectTransform* GuideTouch() const { return m_GuideTouch.Get(); }

 protected:
  void Init() override;

 private:
  void Hide();

  engine::Ref<engine::RectTransform> m_GuideTouch;
  engine::Ref<engine::RectTransform> m_GuideNode;
  int m_TimeID = 0;
  // The picture's fingertip sits this far right of and above its centre.
  engine::Vec2 m_Offset{40, 60};
};
