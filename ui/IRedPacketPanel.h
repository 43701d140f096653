#pragma once
// What the red-packet tweens drive: the panel's input and look, its moving envelope and the
// rectangle it moves in.
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"

class UIPanel;

class IRedPacketPanel {
 public:
  virtual ~IRedPacketPanel() = default;
  virtual engine::CanvasGroup* CanvasGroup() const = 0;
  virtual engine::GraphicRaycaster* RayCaster() const = 0;
  virtual engine::Button* CloseButton() const = 0;
  virtual engine::ParticleSystem* Effect() const = 0;
  // The envelope that slides.
  virtual engine::RectTransform* TweenRect() const = 0;
  // The rectangle the envelope slides in.
  virtual engine::RectTransform* ParentRect() const = 0;
  virtual UIPanel& SetLayer(int layer) = 0;
};
