/*
 * Switches the blade object on and off around a delayed hide. Init must run first, since it reads
 * the fade time that Hide waits for, and Show cancels a hide that is still pending.
 */
#include "game/BladeBase.h"

#include "core/Utils.h"
#include "engine/json/FieldList.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/TemplateRefs.h"

void BladeBase::Init() {
  GetTransform().localPosition = {};
  m_FadeTime = m_TrailRenderer ? m_TrailRenderer->time : 0;
  Owner().SetActive(false);
}

void BladeBase::Show() {
  // Without this, a blade shown again within the fade time would be switched off by the previous
  // release.
  Utils::CancelDelay(this, m_TimeID);
  ClearTrail();
  Owner().SetActive(true);
  if (m_ParticleSystem) m_ParticleSystem->Play();
}

void BladeBase::Hide() {
  // The blade may be gone when the delay ends, so the Ref is tested first.
  m_TimeID = Utils::Delay(this, m_FadeTime, EventAction<>([blade = engine::Ref<BladeBase>(this)] {
                            if (blade) blade->Owner().SetActive(false);
                          }));
  if (m_ParticleSystem) m_ParticleSystem->Stop();
}

void BladeBase::ClearTrail() {
  if (m_TrailRenderer) m_TrailRenderer->Clear();
}

const engine::json::FieldList<BladeBase>& BladeBase::Fields() {
  static const auto fields = engine::json::FieldList<BladeBase>()
                                 .Add("m_TrailRenderer", &BladeBase::m_TrailRenderer)
                                 .Add("m_ParticleSystem", &BladeBase::m_ParticleSystem);
  return fields;
}
