#pragma once
// Shared steps of the offer and panel scenes: the real menu headless, the launcher's reward
// wiring, and reward replies delivered as the backend sends them.
#include <cstdint>
#include <string>
#include <vector>

#include "app/Bootstrap.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "net/NetManager.h"
#include "tests/scenes/menu/MenuScene.h"
#include "ui/UIManager.h"

namespace rewards_test {

inline std::string Reply(int mid, int64_t red, int64_t gold) {
  return "{\"mid\":" + std::to_string(mid) +
         ",\"message\":{\"code\":0,\"msg\":\"success\",\"data\":{\"addRedPacket\":" +
         std::to_string(red) + ",\"addGoldIngot\":" + std::to_string(gold) +
         ",\"savePotRed\":0,\"savePotGold\":0,\"date\":1,\"qiPaoCount\":5}}}";
}

inline void Receive(const std::string& text) {
  NetManager::Instance().Internal_Receive(text);
}

// A rising tip with this text is on screen.
inline bool TipShown(const std::string& content) {
  std::vector<engine::Text*> texts;
  engine::World::Get().FindComponents(texts);
  for (const engine::Text* text : texts)
    if (text->text == content && text->Owner().ActiveInHierarchy()) return true;
  return false;
}

template <class T>
T* OpenPanel() {
  UIManager& ui = UIManager::Instance();
  return ui.IsOpen<T>() ? ui.GetScript<T>() : nullptr;
}

}  // namespace rewards_test
