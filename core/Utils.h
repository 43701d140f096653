#pragma once
// Shortcuts every screen uses (delays, pooled objects), the reference screen's sizes, and a
// few small numeric helpers. The first argument of Delay, CancelDelay, Pool_Get and
// Pool_Release names the caller so that call sites read alike; Delay also honours it (below).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/EventAction.h"
#include "core/SceneObjectPool.h"
#include "engine/math/Math.h"

struct Utils {
  static constexpr int StandardWidth = 1080;  // reference screen, portrait, pixels
  static constexpr int StandardHeight = 1920;
  static constexpr int DesignWidth = 10;  // world units of the design area
  static constexpr int DesignHeight = 19;
  static constexpr float CameraViewWidth = 5.4f;  // world units: the view's width

  // callback once after delayTime seconds of scaled time; returns the timed task's id. When
  // the owner is an engine::Object (a component, a panel), the callback is dropped if the
  // owner is destroyed before it is due, so a delay never outlives the object that set it.
  template <class Owner>
  static int Delay(const Owner* obj, float delayTime, EventAction<> callback) {
    if constexpr (std::is_base_of_v<engine::Object, Owner>)
      return DelayFor(obj, delayTime, std::move(callback));
    else
      return Internal_Delay(delayTime, std::move(callback));
  }
  static int Delay(std::nullptr_t, float delayTime, EventAction<> callback) {
    return Internal_Delay(delayTime, std::move(callback));
  }
  static void CancelDelay(const void* obj, int timeID);

  // A pooled object of path's kind and its component T (null when either is missing).
  template <class T>
  static T* Pool_Get(const void* /*obj*/, std::string_view path,
                     engine::Transform* parent = nullptr) {
    engine::SceneObject* object = SceneObjectPool::Instance().Get(path, parent);
    return object ? object->GetComponent<T>() : nullptr;
  }
  static void Pool_Release(const void* obj, engine::SceneObject* element);

 private:
  static int Internal_Delay(float delayTime, EventAction<> callback);
  static int DelayFor(const engine::Object* owner, float delayTime, EventAction<> callback);

 public:
  // Whether value holds a whole number.
  static bool IsFloat(float value);
  // The decimal digits of num, most significant first (0 gives [0], a negative number []), in
  // a list from ListPool<int> that the caller gives back.
  static std::unique_ptr<std::vector<int>> Split(int64_t num);

  // The game's screen in pixels: the application's design size (the reference screen when no
  // application runs).
  static int ScreenWidth();
  static int ScreenHeight();
  // Screen size in hundreds of pixels, rounded down (1080 px → 10).
  static float ViewWidth() { return static_cast<float>(ScreenWidth() / 100); }
  static float ViewHeight() { return static_cast<float>(ScreenHeight() / 100); }
  static std::pair<float, float> ViewSize() { return {ViewWidth(), ViewHeight()}; }
  // The world height visible when the view is CameraViewWidth wide.
  static float CameraViewHeight();
  // Red, green and blue each moved to a uniform random value within ±range; alpha kept.
  static void ColorRange(engine::Color& color, float range);
};
