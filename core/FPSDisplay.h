#pragma once
// Development overlay: smoothed frame time and rate, as the text of an upper-left label
// ("16.7ms 60fps"), drawn through the debug GUI.
#include <string>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

class FPSDisplay : public engine::Component {
 public:
  enum class Anchor { UpperLeft };
  struct GUIStyle {
    Anchor alignment = Anchor::UpperLeft;
    int fontSize = 0;
    engine::Color textColor = engine::Color::White();
  };

  void Awake() override;
  void Update() override;
  void OnGUI() override;

  float DeltaTime() const { return m_DeltaTime; }
  const GUIStyle& Style() const { return m_GUIStytle; }
  const std::string& Text() const { return m_GUIContent; }
  engine::Rect LabelRect() const;

 private:
  void Draw() const;

  float m_DeltaTime = 0;  // smoothed unscaled frame time, seconds
  GUIStyle m_GUIStytle;
  std::string m_GUIContent;
};
