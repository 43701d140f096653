#pragma once
// Fits the play-field camera to the screen: 10.8 world units wide for the 1080 × 1920 design,
// taller on taller screens, with the top, middle or bottom edge kept where the design has it.
// It adapts when it wakes (there is no authoring step that would have done it) and whenever
// EditorUpdate is called.
#include "core/EditorInitBase.h"
#include "engine/render/Camera.h"
#include "game/AdaptionMode.h"

namespace engine::json {
template <class>
class FieldList;
}

class CameraAdaption : public EditorInitBase {
 public:
  engine::Ref<engine::Camera> m_Camera;  // default: the camera on this object
  float m_DesignWidth = 1080;
  float m_DesignHeight = 1920;
  float m_DesignOrthographicSize = 9.6f;
  AdaptionMode m_AdaptionMode = AdaptionMode::Middle;

  void Awake() override { EditorInit(); }
  void EditorInit() override;
  void EditorUpdate() override { Adapt(); }
  void Adapt();

  static const engine::json::FieldList<CameraAdaption>& Fields();
};
