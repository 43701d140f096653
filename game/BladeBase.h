#pragma once
// The glowing blade under the finger: a trail and sparkles. It stays visible for the trail's
// lifetime after release so the trail can fade.
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/Component.h"

namespace engine::json {
template <class>
class FieldList;
}

class BladeBase : public engine::Component {
 public:
  engine::Ref<engine::TrailRenderer> m_TrailRenderer;
  engine::Ref<engine::ParticleSystem> m_ParticleSystem;

  // At the parent's origin, hidden; the fade time is the trail's lifetime.
  void Init();
  void Show();
  // Stops the sparkles now and hides the blade once the trail has faded.
  void Hide();
  void ClearTrail();

  float FadeTime() const { return m_FadeTime; }
  static const engine::json::FieldList<BladeBase>& Fields();

 private:
  int m_TimeID = 0;
  float m_FadeTime = 0;
};
