#pragma once
// The camera adaption for an object without a camera (a backdrop that must fill the view):
// when it wakes, and on EditorUpdate, it moves to where the adapted camera would be.
#include "core/EditorInitBase.h"
#include "engine/math/Math.h"
#include "game/AdaptionMode.h"

namespace engine::json {
template <class>
class FieldList;
}

class Adaptive : public EditorInitBase {
 public:
  float m_DesignWidth = 1080;
  float m_DesignHeight = 1920;
  float m_DesignOrthographicSize = 9.6f;
  AdaptionMode m_AdaptionMode = AdaptionMode::Middle;

  float CurrentOrthographicSize() const { return m_CurrentOrthographicSize; }

  void Awake() override;
  void EditorInit() override {}
  void EditorUpdate() override { Adapt(); }
  void Adapt();

  static const engine::json::FieldList<Adaptive>& Fields();

 private:
  float m_CurrentOrthographicSize = 9.6f;
  engine::Vec3 m_DesignPos{};  // the world position it was made at
};
