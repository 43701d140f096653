#pragma once
// Base of the red packets placed around the play field: a button whose click runs OnClick,
// which hands the concrete red packet to onClick. T is the concrete class.
// Template field: "m_Button" (filled from the children by EditorInit when empty).
#include "core/EditorInitBase.h"
#include "core/EventAction.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "ui/UIExtension.h"

template <class T>
class RedPacketBase : public EditorInitBase {
 public:
  void EditorInit() override {
    if (!m_Button.Get()) m_Button = Owner().template GetComponentInChildren<engine::Button>(true);
  }

  // Wires the button (with the click sound). Returns the red packet.
  virtual T& Init() {
    if (engine::Button* button = m_Button.Get())
      UIExtension::AddListener(*button, EventAction<>(this, &RedPacketBase::OnClick));
    return Self();
  }
  // Called by the controller every frame while the page is open.
  virtual T& OnUpdate() { return Self(); }
  virtual void OnClick() { onClick(Self()); }

  engine::Button* Button() const { return m_Button.Get(); }
  // An offer of this red packet is queued or on screen: one tap, one offer.
  bool OfferPending() const { return m_OfferPending; }
  void SetOfferPending(bool pending) { m_OfferPending = pending; }

  EventAction<T&> onClick;

 protected:
  T& Self() { return static_cast<T&>(*this); }

  engine::Ref<engine::Button> m_Button;
  bool m_OfferPending = false;
};
