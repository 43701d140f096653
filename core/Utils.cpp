#include "core/Utils.h"

#include <algorithm>
#include <cmath>

#include "core/ListPool.h"
#include "core/TimeCenter.h"
#include "engine/app/Application.h"
#include "engine/random/Random.h"

int Utils::Internal_Delay(float delayTime, EventAction<> callback) {
  return TimeCenter::Instance().AddTimeEvent(delayTime, std::move(callback), 1, 1);
}

// The time center checks the owner itself, so the callback is stored as it is: wrapped in a
// checking callable it would outgrow the small buffer and allocate on every delay.
int Utils::DelayFor(const engine::Object* owner, float delayTime, EventAction<> callback) {
  return TimeCenter::Instance().AddTimeEvent(delayTime, std::move(callback), 1, 1, owner);
}

void Utils::CancelDelay(const void* /*obj*/, int timeID) {
  TimeCenter::Instance().RemoveTimeEvent(timeID);
}

void Utils::Pool_Release(const void* /*obj*/, engine::SceneObject* element) {
  SceneObjectPool::Instance().Release(element);
}

bool Utils::IsFloat(float value) {
  return value == std::trunc(value);
}

std::unique_ptr<std::vector<int>> Utils::Split(int64_t num) {
  auto digits = ListPool<int>::Get();
  if (num < 0) return digits;
  do {
    digits->push_back(static_cast<int>(num % 10));
    num /= 10;
  } while (num > 0);
  std::reverse(digits->begin(), digits->end());
  return digits;
}

int Utils::ScreenWidth() {
  const engine::Application* app = engine::Application::Current();
  return app ? app->Config().designWidth : StandardWidth;
}

int Utils::ScreenHeight() {
  const engine::Application* app = engine::Application::Current();
  return app ? app->Config().designHeight : StandardHeight;
}

float Utils::CameraViewHeight() {
  // 9.6 / ((width / height) / 0.5625) is CameraViewWidth * height / width.
  return static_cast<float>(5.4 * ScreenHeight() / ScreenWidth());
}

void Utils::ColorRange(engine::Color& color, float range) {
  auto jitter = [range](float c) { return engine::Random::Range(c - range, c + range); };
  color.r = jitter(color.r);
  color.g = jitter(color.g);
  color.b = jitter(color.b);
}
