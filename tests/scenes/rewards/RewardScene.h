#pragma once
// Shared steps of the offer and panel scenes: the real menu headless, the launcher's reward
// wiring, and reward replies delivered as the backend sends them.
#include <cstdint>
#include <string>

#include "app/Bootstrap.h"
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

template <class T>
T* OpenPanel() {
  UIManager& ui = UIManager::Instance();
  return ui.IsOpen<T>() ? ui.GetScript<T>() : nullptr;
}

}  // namespace rewards_test
