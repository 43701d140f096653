/*
 * Receives the platform layer's answers by method name and passes each to the game callback
 * waiting for it. The constructor registers the handlers, and each runs its method inside Guarded.
 * Channel and WeChat answers go to a single slot, while ad and token answers take the oldest entry
 * of a queue.
 */
#include "net/SDKListener.h"

#include <exception>

#include "engine/log/Log.h"

namespace {

// A game callback that throws must not escape into the frame loop and end the game: the
// answer is logged as failed and the frame goes on.
template <class F>
void Guarded(const char* method, F&& call) {
  // `call` finishes before Guarded returns, so the handlers' lambdas can capture their arguments
  // by reference. Exceptions not derived from std::exception still pass through.
  try {
    call();
  } catch (const std::exception& e) {
    engine::Log::Error("SDKListener: {} failed in the game's callback: {}", method, e.what());
  }
}

}  // namespace

// The handlers capture `this`, so they are tied to this very object.
SDKListener::SDKListener() : engine::NativeListener(InterfaceName) {
  AddMethod("ReturnChannel", [this](std::string channel) {
    Guarded("ReturnChannel", [&] { ReturnChannel(std::move(channel)); });
  });
  AddMethod("OnWeChatLogin", [this](std::string code) {
    Guarded("OnWeChatLogin", [&] { OnWeChatLogin(std::move(code)); });
  });
  AddMethod("OnADCompleted", [this](std::string position, std::string platform, std::string id) {
    Guarded("OnADCompleted",
            [&] { OnADCompleted(std::move(position), std::move(platform), std::move(id)); });
  });
  AddMethod("OnReceiveToken", [this](int32_t code, std::string msg, std::string token) {
    Guarded("OnReceiveToken", [&] { OnReceiveToken(code, std::move(msg), std::move(token)); });
  });
}

void SDKListener::ReturnChannel(std::string channel) {
  onReturnChannel(std::move(channel));
}

void SDKListener::OnWeChatLogin(std::string code) {
  onWeChatLogin(std::move(code));
}

void SDKListener::OnADCompleted(std::string adPosition, std::string adPlatform, std::string adID) {
  // Runs before the queue is checked, so an ad that nobody waits for still counts towards the
  // task.
  s_WatchVideoTaskProgress();
  if (onADCompleted.empty()) {
    engine::Log::Warning(
        "SDKListener: ad {} completed with no ad request waiting; no reward is asked for",
        adPosition);
    return;
  }
  // Taken off before the call: the callback may well request the next ad.
  ADCompletedAction callback = std::move(onADCompleted.front());
  onADCompleted.pop_front();
  callback(std::move(adPosition), std::move(adPlatform), std::move(adID));
}

void SDKListener::OnReceiveToken(int32_t code, std::string msg, std::string token) {
  if (onReceiveToken.empty()) {
    engine::Log::Warning("SDKListener: risk token with no request waiting, dropped");
    return;
  }
  // Removed before the call, so a callback that throws is not left to take the next request's
  // token.
  ReceiveTokenAction callback = std::move(onReceiveToken.front());
  onReceiveToken.pop_front();
  callback(code, std::move(msg), std::move(token));
}
