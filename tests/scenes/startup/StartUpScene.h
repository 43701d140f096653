#pragma once
// The real game headless from its first frame, as the launcher starts it: the desktop native
// layer, the engine modules, every template component, the start scene whose Main opens the
// notice; the autoplay bot on request. The backend address is the test's.
#include <functional>
#include <string>

#include "tests/support/GameHarness.h"

class LoadingPage;
class PlayerData;

namespace startup_test {

struct StartUpOptions {
  float scale = 0.25f;
  bool autoplay = false;
  // Applied to the save before the first page reads it (the save is made fresh).
  std::function<void(PlayerData&)> save;
};

class StartUpScene : public testing_support::GameHarness {
 public:
  StartUpScene(const std::string& backendUrl, StartUpOptions options = {});

  // The loading page once it is open, else null.
  static LoadingPage* Loading();
};

}  // namespace startup_test
