/*
 * Brings up a headless application for benchmarks, setting the target frame rate only after Init
 * succeeds; when Init fails, the application is destroyed and null returned.
 */
#include "bench/support/HeadlessStart.h"

#include "engine/log/Log.h"
#include "engine/time/Time.h"

namespace bench {

std::unique_ptr<engine::Application> StartHeadless(float scale, int fps) {
  engine::Log::SetConsole(false);
  engine::AppConfig config;
  config.headless = true;
  config.scale = scale;
  auto app = std::make_unique<engine::Application>(config);
  if (!app->Init()) return nullptr;
  engine::Time::SetTargetFrameRate(fps);
  return app;
}

}  // namespace bench
