/*
 * Turns a backend address and a few options into a full StartUp launch of the harness, and finds
 * the loading page through the UI manager.
 */
#include "tests/scenes/startup/StartUpScene.h"

#include "screens/startup/LoadingPage.h"
#include "ui/UIManager.h"

namespace startup_test {

namespace {

testing_support::GameOptions StartUp(const std::string& backendUrl, StartUpOptions options) {
  testing_support::GameOptions start;
  start.bootstrap = testing_support::Bootstrap::StartUp;
  start.scale = options.scale;
  start.backendUrl = backendUrl;
  start.autoplay = options.autoplay;
  start.save = std::move(options.save);
  return start;
}

}  // namespace

StartUpScene::StartUpScene(const std::string& backendUrl, StartUpOptions options)
    : GameHarness(StartUp(backendUrl, std::move(options))) {}

LoadingPage* StartUpScene::Loading() {
  // GetScript is asked only while the page is open, so a caller also gets null after login has
  // closed it.
  if (!UIManager::Instance().IsOpen("LoadingPage")) return nullptr;
  return dynamic_cast<LoadingPage*>(UIManager::Instance().GetScript("LoadingPage"));
}

}  // namespace startup_test
