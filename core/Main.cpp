/*
 * Sets the target frame rate and runs the launcher's UI step in Awake, leaving the first-page step
 * to Start.
 */
#include "core/Main.h"

#include "engine/json/FieldList.h"
#include "engine/templates/TemplateRefs.h"
#include "engine/time/Time.h"

void Main::Awake() {
  engine::Time::SetTargetFrameRate(kTargetFrameRate);
  Boot.awake.Invoke(m_GameRoot.Get());
}

void Main::Start() {
  Boot.firstFrame.Invoke();
}

const engine::json::FieldList<Main>& Main::Fields() {
  static const auto fields = engine::json::FieldList<Main>().Add("m_GameRoot", &Main::m_GameRoot);
  return fields;
}
