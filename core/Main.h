#pragma once
// The bootstrap component of the start scene: fixes the frame rate and brings up the game.
#include "engine/json/JsonFwd.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace engine::json {
template <class T>
class FieldList;
}

class Main : public engine::Component {
 public:
  static constexpr int kTargetFrameRate = 15;

  // The root handed to the UI manager; set on the start scene.
  engine::Ref<engine::SceneObject> m_GameRoot;
  // Parent of component singletons created on demand; nothing assigns it, so they are
  // created at the scene root.
  static inline engine::Ref<engine::SceneObject> ManagerNode;

  void Awake() override;

  static const engine::json::FieldList<Main>& Fields();
};
