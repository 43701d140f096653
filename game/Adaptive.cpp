/*
 * Works out the orthographic size for the current screen and places the object from it. Awake
 * remembers the starting position and then adapts; a later Adapt starts again from the design
 * values, so repeated calls do not add up.
 */
#include "game/Adaptive.h"

#include "core/Utils.h"
#include "engine/json/FieldList.h"

void Adaptive::Awake() {
  // Taken before Adapt overwrites the position, because Top reuses the original x and z.
  m_DesignPos = GetTransform().Position();
  Adapt();
}

void Adaptive::Adapt() {
  const ScreenFit fit{m_DesignWidth, m_DesignHeight, m_DesignOrthographicSize};
  m_CurrentOrthographicSize = fit.OrthographicSize(static_cast<float>(Utils::ScreenWidth()),
                                                   static_cast<float>(Utils::ScreenHeight()));
  // Middle leaves this default; with a size of 12, Bottom raises y to 12 - 9.6 = 2.4.
  engine::Vec3 position{0, 0, -10};
  if (m_AdaptionMode == AdaptionMode::Bottom)
    position.y = m_CurrentOrthographicSize - m_DesignOrthographicSize;
  // Top keeps the remembered x and z and puts y at twice the size above the design's bottom.
  if (m_AdaptionMode == AdaptionMode::Top)
    position = {m_DesignPos.x, 2 * m_CurrentOrthographicSize - m_DesignOrthographicSize,
                m_DesignPos.z};
  GetTransform().SetPosition(position);
}

const engine::json::FieldList<Adaptive>& Adaptive::Fields() {
  static const auto fields =
      engine::json::FieldList<Adaptive>()
          .Add("m_DesignWidth", &Adaptive::m_DesignWidth)
          .Add("m_DesignHeight", &Adaptive::m_DesignHeight)
          .Add("m_DesignOrthographicSize", &Adaptive::m_DesignOrthographicSize)
          .Add("m_AdaptionMode", &Adaptive::m_AdaptionMode);
  return fields;
}
