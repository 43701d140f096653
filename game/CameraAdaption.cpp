/*
 * Sets the camera's orthographic size for the current screen and shifts the camera so that the
 * chosen edge stays put. EditorInit finds the camera before it adapts; without one, Adapt does
 * nothing.
 */
#include "game/CameraAdaption.h"

#include "core/Utils.h"
#include "engine/json/FieldList.h"
#include "engine/templates/TemplateRefs.h"

void CameraAdaption::EditorInit() {
  if (!m_Camera) m_Camera = GetComponent<engine::Camera>();
  Adapt();
}

void CameraAdaption::Adapt() {
  if (!m_Camera) return;
  const ScreenFit fit{m_DesignWidth, m_DesignHeight, m_DesignOrthographicSize};
  const float size = fit.OrthographicSize(static_cast<float>(Utils::ScreenWidth()),
                                          static_cast<float>(Utils::ScreenHeight()));
  m_Camera->orthographicSize = size;
  // With a size of 12 against 9.6, Top gives y = -2.4 and the upper edge stays at -2.4 + 12 = 9.6;
  // Bottom gives 2.4 and the lower edge stays at 2.4 - 12 = -9.6.
  float y = 0;
  if (m_AdaptionMode == AdaptionMode::Top) y = m_DesignOrthographicSize - size;
  if (m_AdaptionMode == AdaptionMode::Bottom) y = size - m_DesignOrthographicSize;
  m_Camera->GetTransform().localPosition = {0, y, -10};
}

const engine::json::FieldList<CameraAdaption>& CameraAdaption::Fields() {
  static const auto fields =
      engine::json::FieldList<CameraAdaption>()
          .Add("m_Camera", &CameraAdaption::m_Camera)
          .Add("m_DesignWidth", &CameraAdaption::m_DesignWidth)
          .Add("m_DesignHeight", &CameraAdaption::m_DesignHeight)
          .Add("m_DesignOrthographicSize", &CameraAdaption::m_DesignOrthographicSize)
          .Add("m_AdaptionMode", &CameraAdaption::m_AdaptionMode);
  return fields;
}
