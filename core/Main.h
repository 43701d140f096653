#pragma once
// The bootstrap component of the start scene: fixes the frame rate and brings up the game.
#include "core/EventAction.h"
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

  // The UI and the pages live above core, so the launcher supplies the two steps that reach
  // them: `awake` brings up the UI manager with the game root, `firstFrame` opens the first
  // page. Either may be empty (tests without UI).
  struct BootSteps {
    EventAction<engine::SceneObject*> awake;
    EventAction<> firstFrame;
  };
  static inline BootSteps Boot;

  void Awake() override;
  void Start() override;

  static const engine::json::FieldList<Main>& Fields();
};
