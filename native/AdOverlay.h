#pragma once
// The desktop stand-in for ad mediation: rewarded videos and full-screen ads as countdown
// cards drawn over the game (a dim layer, a card, the seconds left, a progress bar and a close
// button), and a banner. Ads play one after another; a rewarded ad reports completion when its
// countdown ends, and one closed before that reports nothing (no completion, no reward). In
// instant mode (headless runs) ads complete at once and nothing plays.
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include <SDL.h>

#include "native/OverlayText.h"

namespace desktop {

class AdOverlay {
 public:
  static constexpr float kRewardedSeconds = 3.0f;
  static constexpr float kFullScreenSeconds = 2.0f;
  static constexpr int kBannerHeight = 160;
  static constexpr int kCloseSize = 84;

  AdOverlay(bool instant, int designWidth, int designHeight)
      : instant_(instant), width_(designWidth), height_(designHeight) {}

  void PlayRewarded(std::string position, std::function<void()> completed);
  void PlayFullScreen();
  // The banner's top-left corner in design pixels; it stays until hidden.
  void ShowBanner(int top, int left);
  void HideBanner() { banner_.reset(); }

  // A tap at this design point: on the close button it ends the ad on screen unfinished.
  // True when it closed one.
  bool Press(int x, int y);
  SDL_Rect CardRect() const;
  SDL_Rect CloseRect() const;

  // Advances the ad on screen by real (unscaled) seconds; a paused game does not stop an ad.
  void Tick(float seconds);
  void Draw(SDL_Renderer* renderer);
  // While an ad plays, pointer input belongs to it, not to the game underneath.
  bool Playing() const { return !ads_.empty(); }
  size_t Queued() const { return ads_.size(); }
  bool BannerShown() const { return banner_.has_value(); }

 private:
  struct Ad {
    bool rewarded = false;
    std::string position;
    float duration = 0;
    float elapsed = 0;
    std::function<void()> completed;
  };
  void Queue(Ad ad);
  void DrawAd(SDL_Renderer* renderer, const Ad& ad);
  void DrawBanner(SDL_Renderer* renderer, SDL_Point corner);

  bool instant_;
  int width_, height_;
  std::deque<Ad> ads_;
  std::optional<SDL_Point> banner_;
  OverlayText text_;
};

}  // namespace desktop
