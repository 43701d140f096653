#include "core/FPSDisplay.h"

#include <fmt/format.h>

#include "core/Utils.h"
#include "engine/gui/Gui.h"
#include "engine/time/Time.h"

void FPSDisplay::Awake() {
  m_GUIStytle.alignment = Anchor::UpperLeft;
  m_GUIStytle.fontSize = Utils::ScreenHeight() * 2 / 100;
  m_GUIStytle.textColor = {0, 1, 1, 1};  // cyan
  m_GUIContent.clear();
}

void FPSDisplay::Update() {
  m_DeltaTime += (engine::Time::UnscaledDeltaTime() - m_DeltaTime) * 0.1f;
}

void FPSDisplay::OnGUI() {
  // Before the first measured frame there is no rate to show.
  const float fps = m_DeltaTime > 0 ? 1.0f / m_DeltaTime : 0.0f;
  m_GUIContent = fmt::format("{:.1f}ms {:.0f}fps", m_DeltaTime * 1000.0f, fps);
  Draw();
}

// A borderless label in the upper-left corner of the debug overlay (F1 shows and hides it).
void FPSDisplay::Draw() const {
  const engine::Rect r = LabelRect();
  engine::Gui::Label("FPSDisplay", {r.x, r.y}, m_GUIStytle.textColor, m_GUIContent);
}

engine::Rect FPSDisplay::LabelRect() const {
  return {0, 0, static_cast<float>(Utils::ScreenWidth()),
          static_cast<float>(Utils::ScreenHeight() * 2 / 100)};
}
