#pragma once
// The game's end of the platform-side callback interface: the native layer calls these
// methods by name (always on the main thread, in a frame after the request) and each one
// hands its answer to the callback waiting for it.
#include <cstdint>
#include <deque>
#include <string>
#include <utility>

#include "core/EventAction.h"
#include "engine/native/NativeListener.h"

class SDKListener : public engine::NativeListener {
 public:
  static constexpr const char* InterfaceName = "com.harvelin.Quorvane.SDKPackage.SDKListener";

  using ChannelAction = EventAction<std::string>;
  using WeChatLoginAction = EventAction<std::string>;
  // (ad position, ad platform, ad id)
  using ADCompletedAction = EventAction<std::string, std::string, std::string>;
  // (code, message, token); code and message are not used by the game
  using ReceiveTokenAction = EventAction<int32_t, std::string, std::string>;

  SDKListener();

  // The latest callback of its kind; a later request replaces it, and a repeated answer
  // reaches it again.
  ChannelAction onReturnChannel;
  WeChatLoginAction onWeChatLogin;
  // One waiting callback per request, oldest first: each answer goes to the oldest one and
  // removes it. Overlapping requests thus each get their own answer, and an answer with no
  // request left (a repeat) reaches nobody, so it cannot ask for a reward or send a token twice.
  std::deque<ADCompletedAction> onADCompleted;
  std::deque<ReceiveTokenAction> onReceiveToken;

  // Seam for the task list: every completed ad adds 1 to the progress of the watch-video
  // task. The task manager installs that step here when it starts; until then it is empty.
  static void SetWatchVideoTaskProgress(EventAction<> addOne) {
    s_WatchVideoTaskProgress = std::move(addOne);
  }

  void ReturnChannel(std::string channel);
  void OnWeChatLogin(std::string code);
  void OnADCompleted(std::string adPosition, std::string adPlatform, std::string adID);
  void OnReceiveToken(int32_t code, std::string msg, std::string token);

 private:
  static inline EventAction<> s_WatchVideoTaskProgress;
};
