#include "core/Main.h"

#include "engine/json/FieldList.h"
#include "engine/templates/TemplateRefs.h"
#include "engine/time/Time.h"
#include "ui/UIManager.h"

void Main::Awake() {
  engine::Time::SetTargetFrameRate(kTargetFrameRate);
  UIManager::Instance().Init(m_GameRoot.Get());
  UIManager::Instance().EnableClock = true;
}

const engine::json::FieldList<Main>& Main::Fields() {
  static const auto fields = engine::json::FieldList<Main>().Add("m_GameRoot", &Main::m_GameRoot);
  return fields;
}
