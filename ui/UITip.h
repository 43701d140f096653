#pragma once
// Short-lived feedback drawn above every panel, taken from the scene-object pool: rising tip
// messages, and the icon images the floating rewards fly.
#include <memory>
#include <string>

#include "engine/render/Sprite.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

struct UITip {
  static constexpr const char* Path_UI_Tip = "Prefabs/UIPrefabs/UITips/UITip";
  static constexpr const char* Path_UI_Label = "Prefabs/UITip/Content";

  // A message that rises up the screen and fades (several may be on screen at once). Any
  // code may call it, the backend's error replies included; before the UI manager has its
  // tip node the message is only logged.
  static void Tip(const std::string& content);
  // An icon image under parent: sprite set when given, sized to its sprite, last sibling.
  static engine::Image* Icon(engine::Transform& parent, std::shared_ptr<engine::Sprite> sprite);
  // A text under parent with content, local scale reset, last sibling.
  static engine::Text* Label(const std::string& content, engine::Transform& parent);
  // Makes tips and icons ahead, under the tip node (nothing before the UI manager has one),
  // so that the first of them shown in play come from the pool.
  static void Warm(int tips, int icons);
};
