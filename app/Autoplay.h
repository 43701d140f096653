#pragma once
// The bot player behind --autoplay (demos, soak runs, tests). It plays through the same input
// a finger uses, with a pointer id of its own:
// - while the level runs it swipes through whole fruit (and red packets, when something is
//   there to show their offer), one cut per swipe: down on the target where it will be when
//   the blade casts, one frame sliding on across it, then up; both cast points keep clear of
//   every bomb (and of red packets when nothing would show their offer);
// - on the loading page it does what a new player does: once the page has settled it ticks
//   the agreement box, then taps the login button whenever that is usable (again after a
//   failed login); the notice and the introduction video it simply watches to the end;
// - when a pop-up is up (an open panel above the pages) and has been shown for a moment, it
//   taps the first button of it that takes a tap, through the event system. The templates put
//   the earning button first: a red-packet offer is opened (its video watched, the grant asked
//   for), a reward panel claimed, a defeat replayed.
// It feeds the pointer from the first fixed step of each frame, so every component that
// reads input in its Update sees it in the same frame, whatever their order. While an ad's
// card is over the game (HoldWhile), it does nothing: the card takes a player's input, and a
// player after the reward watches it to its end; the bot never closes one.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

class EntityBase;
namespace engine {
class Button;
}
class LoadingPage;
class UIPanel;

class AutoplayBot : public engine::Component {
 public:
  static constexpr int kPointerID = 7001;
  static constexpr float kClearance = 170;    // pixels between a cast point and a bomb
  static constexpr float kSwipeLength = 140;  // pixels slid past the target
  static constexpr double kPopupSettleSeconds = 1;

  // Swipes started and taps made so far.
  int SwipeCount() const { return m_Swipes; }
  int TapCount() const { return m_Taps; }

  // Once per frame (later calls in the same frame do nothing).
  void Step();
  // While `held` answers true, Step does nothing (the gesture under way goes on afterwards).
  void HoldWhile(std::function<bool()> held) { m_Held = std::move(held); }

 private:
  // One planned gesture: pointer positions for this and the following frames; the pointer is
  // lifted after the last.
  struct Gesture {
    std::vector<engine::Vec2> points;
    size_t next = 0;
    bool Done() const { return next >= points.size(); }
    // From `from` to `to`, reusing the storage of the last gesture.
    void Plan(engine::Vec2 from, engine::Vec2 to) {
      points.assign({from, to});
      next = 0;
    }
  };

  void Internal_Advance();
  void Internal_Tap(engine::Vec2 at);
  bool Internal_TapStartUp();
  bool Internal_TapPopup();
  bool Internal_PlanSwipe();
  // Where the entity will be seen on screen `seconds` from now.
  static engine::Vec2 Internal_Predict(const EntityBase& entity, float seconds);
  // No avoided entity within kClearance of the point `seconds` from now.
  bool Internal_Clear(engine::Vec2 point, float seconds) const;
  static bool Internal_InField(engine::Vec2 point);

  Gesture m_Gesture;
  std::function<bool()> m_Held;
  bool m_Down = false;
  int64_t m_LastFrame = -1;
  engine::Ref<UIPanel> m_Popup;
  double m_PopupSince = 0;
  engine::Ref<LoadingPage> m_StartUp;
  double m_StartUpSince = 0;
  int m_Swipes = 0;
  int m_Taps = 0;
  // Kept between frames so that looking and planning allocate nothing.
  std::vector<const EntityBase*> m_Avoided;
  std::vector<UIPanel*> m_Panels;
  std::vector<engine::Button*> m_Buttons;
};

// Makes the bot (once; later calls return the same one) and joins it to the frame loop of
// the running application. Null without one.
AutoplayBot* InstallAutoplay();
