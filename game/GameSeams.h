#pragma once
// Where the slicing game calls into the folders built on top of it (rewards, the interface,
// the screens and the platform bridge). They set these at start-up; a seam left unset does
// nothing, so the game runs on its own in tests and tools.
#include <string_view>

#include "core/EventAction.h"
#include "engine/math/Math.h"
#include "engine/scene/Object.h"

namespace engine {
class RectTransform;
}

struct GameSeams {
  // A red packet was cut while the level runs: queue the red-packet offer with this ad
  // position and title ("刀切红包视频", "大量红包"; no close callback, the panel tween
  // DelayShowClose) — RedPacketManagerExtension.TriggerOtherRedPacket.
  static inline EventAction<std::string_view, std::string_view> TriggerOtherRedPacket;

  // A fruit or red packet was cut: fly `count` red-packet icons (CommonAtlas "RedPacket")
  // from this world position to the main menu's red-packet counter (UIFloating.Floating).
  static inline EventAction<engine::Vec3, int> FloatRedPacketIcons;

  // An analytics event for the platform layer ("_cust8" when level 10 is reached once) —
  // SDKManager.KuaiShouEvent.
  static inline EventAction<std::string_view> KuaiShouEvent;

  // The level advanced: the ad-event reports that test the level number (ADEventManager's
  // PassLevel events, reported through SDKManager.ADTracking).
  static inline EventAction<> LevelEntered;

  // The interface root (UIManager.UIRootNode): the blade controller moves in its plane and
  // the guide hand is placed under it. Read when they start.
  static inline engine::Ref<engine::RectTransform> UIRootNode;
};
