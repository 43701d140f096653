#pragma once
// The stand-in for ad mediation: rewarded videos and full-screen ads as countdown cards over
// the game, and a banner. These are the rules of both builds (an AdView shows them: drawn into
// the picture on the desktop, an HTML overlay in a browser). Ads play one after another; a
// rewarded ad reports completion when its countdown ends, and one closed before that reports
// nothing (no completion, no reward). In instant mode (headless runs) ads complete at once and
// nothing plays.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include <SDL.h>

namespace desktop {

// The ad on screen as a view shows it: its texts, how far it is, and which one it is.
struct AdCard {
  // Tells one ad from the next: a close pressed on a card that has gone closes nothing.
  uint32_t serial = 0;
  bool rewarded = false;
  std::string title;
  std::string secondsLeft;  // the countdown, whole seconds rounded up, never below 1
  std::string hint;
  std::string warning;  // "" for a full-screen ad
  std::string place;    // the ad position's line, "" when it has none
  float progress = 0;   // 0 … 1
};

class AdOverlay {
 public:
  static constexpr float kRewardedSeconds = 3.0f;
  static constexpr float kFullScreenSeconds = 2.0f;
  static constexpr int kBannerHeight = 160;
  static constexpr int kCloseSize = 84;
  static constexpr const char* kCloseLabel = "关闭";
  static constexpr const char* kBannerLabel = "广告 · 横幅";

  AdOverlay(bool instant, int designWidth, int designHeight)
      : instant_(instant), width_(designWidth), height_(designHeight) {}

  void PlayRewarded(std::string position, std::function<void()> completed);
  void PlayFullScreen();
  // The banner's top-left corner in design pixels; it stays until hidden.
  void ShowBanner(int top, int left);
  void HideBanner() { banner_.reset(); }

  // Ends the ad on screen unfinished when it is the one numbered `serial` (the card the
  // player pressed close on). True when it closed one.
  bool Close(uint32_t serial);
  // Where a view puts the card, its close button and the banner, in design pixels.
  SDL_Rect CardRect() const;
  SDL_Rect CloseRect() const;
  std::optional<SDL_Rect> BannerRect() const;
  int DesignWidth() const { return width_; }
  int DesignHeight() const { return height_; }

  // Advances the ad on screen by real (unscaled) seconds; a paused game does not stop an ad.
  void Tick(float seconds);
  // The ad on screen, if one plays.
  std::optional<AdCard> Card() const;
  // While an ad plays, pointer input belongs to it, not to the game underneath.
  bool Playing() const { return !ads_.empty(); }
  size_t Queued() const { return ads_.size(); }
  bool BannerShown() const { return banner_.has_value(); }

 private:
  struct Ad {
    uint32_t serial = 0;
    bool rewarded = false;
    std::string position;
    float duration = 0;
    float elapsed = 0;
    std::function<void()> completed;
  };
  void Queue(bool rewarded, std::string position, float duration, std::function<void()> completed);

  bool instant_;
  int width_, height_;
  uint32_t served_ = 0;
  std::deque<Ad> ads_;
  std::optional<SDL_Point> banner_;
};

}  // namespace desktop
